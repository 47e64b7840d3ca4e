// Splitting a Windows command line into arguments by the C runtime's rules.
#ifndef GAKUFU_PLATFORM_COMMAND_LINE_WIN32_H_
#define GAKUFU_PLATFORM_COMMAND_LINE_WIN32_H_

#include <string>
#include <string_view>
#include <vector>

namespace gakufu {

// The arguments that follow the program's name in `command_line`, split as
// the Microsoft C runtime splits them for argv, so that a score's path
// means the same to gakufu as to any other Windows program:
// - The program's name runs to the first blank or tab outside quotes;
//   quotes in it only group, and backslashes are plain characters.
// - Arguments are separated by blanks and tabs outside quotes; blanks
//   after the last one (cmd leaves one before a redirection) belong to
//   none.
// - A quote starts or ends a quoted stretch, in which blanks are kept.
//   Inside one, two quotes in a row give one quote and the stretch goes on.
// - 2n backslashes before a quote give n backslashes, and the quote acts
//   as above; 2n+1 give n backslashes and a quote character. Backslashes
//   before anything else are kept as they are.
// Pure text handling: it runs and is tested on every system.
std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_COMMAND_LINE_WIN32_H_

// Splitting the program's own name off a Windows command line.
#ifndef GAKUFU_PLATFORM_COMMAND_LINE_WIN32_H_
#define GAKUFU_PLATFORM_COMMAND_LINE_WIN32_H_

#include <string_view>

namespace gakufu {

// What follows the program's name in `command_line`, exactly as typed: the
// name is skipped as Windows reads it (up to the closing quote when it
// starts with one, else up to the first blank or tab), then the blanks and
// tabs after it.
std::wstring_view ArgumentsAfterProgramName(std::wstring_view command_line);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_COMMAND_LINE_WIN32_H_

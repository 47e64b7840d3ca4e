// The text of `gakufu --help`: how to call the program, its switches and
// the quoting the usual shells need, in Japanese and English.
#ifndef GAKUFU_APP_HELP_TEXT_H_
#define GAKUFU_APP_HELP_TEXT_H_

#include <string>
#include <string_view>

namespace gakufu {

// The help for the platform the program was built for: Windows users type
// in the command prompt or PowerShell, the others in a POSIX shell.
std::string_view HelpText();

// The same, short enough for a message box, whose lines are wrapped and
// whose font keeps no columns: for a program started without a console.
// Its shortcut example names `program_path`, the running gakufu.exe ("":
// unknown, then where the installer puts it).
std::string HelpBoxText(std::string_view program_path);

}  // namespace gakufu

#endif  // GAKUFU_APP_HELP_TEXT_H_

// Writing a text where the user who typed the command reads it.
#ifndef GAKUFU_PLATFORM_STANDARD_OUTPUT_H_
#define GAKUFU_PLATFORM_STANDARD_OUTPUT_H_

#include <string_view>

namespace gakufu {

// Writes UTF-8 `text` to standard output or standard error, through the
// same writer as NewStandardOutputStream(StreamText::kForReading): on
// Windows, where the program has no console of its own, a console (its
// own handles, or the console of the command prompt it was typed in) is
// given the characters themselves, and a file or a pipe the text in the
// console's code page with CR LF. False when there is nowhere to write
// (started from Explorer or a shortcut) or the write failed.
bool WriteStandardOutput(std::string_view text);
bool WriteStandardError(std::string_view text);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_STANDARD_OUTPUT_H_

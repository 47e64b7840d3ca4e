// Writing a text where the user who typed the command reads it.
#ifndef GAKUFU_PLATFORM_STANDARD_OUTPUT_H_
#define GAKUFU_PLATFORM_STANDARD_OUTPUT_H_

#include <string_view>

namespace gakufu {

// Writes UTF-8 `text` to standard output, or on Windows, where the program
// has no console of its own, to the console it was started from. False
// when there is neither (started from Explorer or a shortcut).
bool WriteStandardOutput(std::string_view text);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_STANDARD_OUTPUT_H_

// Standard output on POSIX systems: always there, perhaps a pipe or a file.
#include <stdio.h>

#include "platform/standard_output.h"

namespace gakufu {

bool WriteStandardOutput(std::string_view text) {
  return fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         fflush(stdout) == 0;
}

}  // namespace gakufu

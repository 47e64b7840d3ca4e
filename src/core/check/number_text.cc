// A number of the score as the check's messages and its JSON show it.
#include "check/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace gakufu {

std::string NumberText(double value) {
  if (!std::isfinite(value)) return "?";
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  char buffer[32];
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "?";
#else
  // Some standard libraries (libc++ 14, used for the WebAssembly build)
  // write only integers with to_chars: the shortest %g that reads back as
  // the same value is the same digits.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
#endif
}

}  // namespace gakufu

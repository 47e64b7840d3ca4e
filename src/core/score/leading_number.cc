// Lenient number reading and rounding.
#include "score/leading_number.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "score/notation.h"

namespace gakufu {
namespace {

double ReadRadix(std::u32string_view text, std::size_t i, int radix,
                 std::size_t* used) {
  double value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
  }
  *used = i;
  return value;
}

}  // namespace

double LeadingNumber(std::u32string_view text) {
  std::size_t used = 0;
  return LeadingNumber(text, &used);
}

double LeadingNumber(std::u32string_view text, std::size_t* used) {
  *used = 0;
  std::size_t i = 0;
  // Only the blanks before the number are passed over: score text has lost
  // its blanks already, and a tab inside a number ends it.
  while (i < text.size() &&
         (text[i] == U' ' || text[i] == U'\t' || text[i] == U'\n' ||
          text[i] == U'\r'))
    ++i;
  if (i + 1 < text.size() && text[i] == U'&') {
    if (text[i + 1] == U'H' || text[i + 1] == U'h')
      return ReadRadix(text, i + 2, 16, used);
    if (text[i + 1] == U'O' || text[i + 1] == U'o')
      return ReadRadix(text, i + 2, 8, used);
    return 0;
  }

  // Most numbers in a score are a few digits and nothing more: up to 15
  // digits are exact in a double, so they are read directly, to the same
  // value as the general path below would give (-0 included).
  {
    std::size_t j = i;
    const bool negative = j < text.size() && text[j] == U'-';
    if (j < text.size() && (text[j] == U'+' || text[j] == U'-')) ++j;
    const std::size_t first_digit = j;
    double value = 0;
    for (; j < text.size() && IsDigit(text[j]) && j - first_digit < 15; ++j)
      value = value * 10 + static_cast<int>(text[j] - U'0');
    const char32_t next = j < text.size() ? text[j] : U'\0';
    if (j > first_digit && !IsDigit(next) && next != U'.' && next != U'E' &&
        next != U'e') {
      *used = j;
      return negative ? -value : value;
    }
  }

  // Gather the longest prefix of the form [sign] digits [. digits]
  // [E [sign] digits] as ASCII and let from_chars do the exact conversion.
  std::string number;
  if (i < text.size() && (text[i] == U'+' || text[i] == U'-'))
    number += static_cast<char>(text[i++]);
  bool any_digit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    number += static_cast<char>(text[i]);
    any_digit = true;
  }
  if (i < text.size() && text[i] == U'.') {
    number += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      number += static_cast<char>(text[i]);
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  *used = i;
  if (i < text.size() && (text[i] == U'E' || text[i] == U'e')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == U'+' || text[j] == U'-'))
      exponent += static_cast<char>(text[j++]);
    bool exponent_digit = false;
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      exponent += static_cast<char>(text[j]);
      exponent_digit = true;
    }
    if (exponent_digit) {
      number += exponent;
      *used = j;
    }
  }
  const char* first = number.data();
  if (*first == '+') ++first;
  double value = 0;
#if defined(__cpp_lib_to_chars)
  const auto [end, error] =
      std::from_chars(first, number.data() + number.size(), value);
  (void)end;
  const bool out_of_range = error == std::errc::result_out_of_range;
#else
  // Some standard libraries (libc++ 14, used for the WebAssembly build)
  // read only integers with from_chars. strtod rounds just as exactly, and
  // in the C locale a number here is all ASCII; it flags a result too
  // small to be anything but zero as from_chars does, but also a tiny
  // result that still holds a value, which is kept.
  errno = 0;
  value = std::strtod(first, nullptr);
  const bool out_of_range =
      errno == ERANGE && (value == 0 || std::isinf(value));
#endif
  if (out_of_range) {
    // Beyond the range of a double: the sign and size are all that matter
    // to the range tests of the callers.
    const bool negative = number[0] == '-';
    const bool tiny = number.find("e-") != std::string::npos;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

}  // namespace gakufu

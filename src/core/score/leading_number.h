// The lenient number reading used for every number in a score.
#ifndef GAKUFU_SCORE_LEADING_NUMBER_H_
#define GAKUFU_SCORE_LEADING_NUMBER_H_

#include <cstddef>
#include <string_view>

namespace gakufu {

// Skips blanks, tabs and line feeds, then reads a decimal number (sign,
// digits, one decimal point, exponent), or &H hexadecimal, or &O octal, and
// stops at the first character that does not fit. Text that does not begin
// with a number gives 0.
double LeadingNumber(std::u32string_view text);
// The same, and *used is set to the characters read (0 when none).
double LeadingNumber(std::u32string_view text, std::size_t* used);

// The value of a hexadecimal digit in either case, or -1. Header-only, for
// any reader of hexadecimal text.
constexpr int HexValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

}  // namespace gakufu

#endif  // GAKUFU_SCORE_LEADING_NUMBER_H_

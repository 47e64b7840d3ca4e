// The lenient number reading used for every number in a score, and the one
// rounding rule used wherever a real number becomes a whole one.
#ifndef GAKUFU_SCORE_LEADING_NUMBER_H_
#define GAKUFU_SCORE_LEADING_NUMBER_H_

#include <cmath>
#include <string_view>

namespace gakufu {

// Skips blanks, tabs and line feeds, then reads a decimal number (sign,
// digits, one decimal point, exponent), or &H hexadecimal, or &O octal, and
// stops at the first character that does not fit. Text that does not begin
// with a number gives 0.
double LeadingNumber(std::u32string_view text);

// The nearest whole number, a half going to the even neighbour. Inline and
// free of library calls: the compiler makes it for every byte it writes.
// Doubles from 2^52 up are whole already.
inline constexpr double kTwoTo52 = 4503599627370496.0;

// The nearest whole number to a value from 0 to below 2^52, a half going to
// the even one: adding and taking away 2^52 leaves it, by the default
// rounding of every operation.
inline double RoundBelowTwoTo52(double value) {
  return value + kTwoTo52 - kTwoTo52;
}

// MakeWhole of a value known not to be negative, without the sign
// handling: the hot paths that write note keys and times use it.
inline double WholeOfNonNegative(double value) {
  return value < kTwoTo52 ? RoundBelowTwoTo52(value) : value;
}

inline double MakeWhole(double value) {
  // NaN fails the test and stays.
  const double magnitude = std::fabs(value);
  if (!(magnitude < kTwoTo52)) return value;
  return std::copysign(RoundBelowTwoTo52(magnitude), value);
}

}  // namespace gakufu

#endif  // GAKUFU_SCORE_LEADING_NUMBER_H_

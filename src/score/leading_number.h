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
inline double MakeWhole(double value) {
  // Adding and taking away 2^52 leaves the nearest whole number, a half
  // going to the even one (the default rounding of every operation);
  // doubles from 2^52 up are whole already. NaN fails the test and stays.
  constexpr double kTwoTo52 = 4503599627370496.0;
  const double magnitude = std::fabs(value);
  if (!(magnitude < kTwoTo52)) return value;
  return std::copysign(magnitude + kTwoTo52 - kTwoTo52, value);
}

}  // namespace gakufu

#endif  // GAKUFU_SCORE_LEADING_NUMBER_H_

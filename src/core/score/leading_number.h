// The lenient number reading used for every number in a score.
#ifndef GAKUFU_SCORE_LEADING_NUMBER_H_
#define GAKUFU_SCORE_LEADING_NUMBER_H_

#include <string_view>

namespace gakufu {

// Skips blanks, tabs and line feeds, then reads a decimal number (sign,
// digits, one decimal point, exponent), or &H hexadecimal, or &O octal, and
// stops at the first character that does not fit. Text that does not begin
// with a number gives 0.
double LeadingNumber(std::u32string_view text);

}  // namespace gakufu

#endif  // GAKUFU_SCORE_LEADING_NUMBER_H_

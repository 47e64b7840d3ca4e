// A number of the score as the check's messages and its JSON show it.
#ifndef GAKUFU_CHECK_NUMBER_TEXT_H_
#define GAKUFU_CHECK_NUMBER_TEXT_H_

#include <string>

namespace gakufu {

// Whole numbers without a point, others in the fewest digits that read
// back as the same value; "?" for what is not a number.
std::string NumberText(double value);

}  // namespace gakufu

#endif  // GAKUFU_CHECK_NUMBER_TEXT_H_

// Note lengths shared by the compiler and the start-marker pass.
#include "midi/length.h"

namespace gakufu {

double ReadLength(std::u32string_view text, std::size_t* pos) {
  // Past the end this reads as NUL, so a length that ends the text takes no second digit or
  // suffix.
  auto at = [text](std::size_t i) -> char32_t {
    return i < text.size() ? text[i] : U'\0';
  };
  const char32_t digit = text[*pos];
  double ticks = kLengthTable[digit - U'0'];
  std::size_t next = *pos + 1;
  if (digit == U'1' && at(next) == U'6') {
    ticks = kLengthTable[6];
    ++*pos;
    ++next;
  } else if (digit == U'3' && at(next) == U'2') {
    ticks = kLengthTable[7];
    ++*pos;
    ++next;
  }
  const char32_t suffix = at(next);
  // The suffix moves *pos onto itself. A triplet "43" gives 96 / 3 * 2 = 64 ticks; a dotted "45"
  // gives 96 + 48 = 144.
  if (suffix == U'3') {
    ticks = ticks / 3 * 2;
    ++*pos;
  } else if (suffix == U'5') {
    ticks = ticks + ticks / 2;
    ++*pos;
  }
  return ticks;
}

}  // namespace gakufu

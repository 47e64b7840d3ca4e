// Counting characters at the end of UTF-8 paths and names, where the
// driver and the score search drop a fixed number of characters.
#ifndef GAKUFU_APP_UTF8_TEXT_H_
#define GAKUFU_APP_UTF8_TEXT_H_

#include <cstddef>
#include <string_view>

namespace gakufu {

// The byte offset where the last `count` characters of `text` begin, or
// npos when it has fewer. A byte that is not part of a sequence counts as
// one character.
inline std::size_t StartOfLastCharacters(std::string_view text,
                                         std::size_t count) {
  std::size_t pos = text.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (pos == 0) return std::string_view::npos;
    std::size_t start = pos - 1;
    int steps = 0;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
           steps < 3) {
      --start;
      ++steps;
    }
    pos = start;
  }
  return pos;
}

}  // namespace gakufu

#endif  // GAKUFU_APP_UTF8_TEXT_H_

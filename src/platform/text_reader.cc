// Splitting decoded text into lines.
#include "platform/text_reader.h"

namespace gakufu {

std::u32string_view StringTextReader::ReadLine() {
  const std::u32string_view text(text_);
  const std::size_t start = pos_;
  std::size_t end = start;
  while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') ++end;
  pos_ = end;
  if (pos_ < text.size()) {
    if (text[pos_] == U'\r' && pos_ + 1 < text.size() && text[pos_ + 1] == U'\n')
      ++pos_;
    ++pos_;
  }
  return text.substr(start, end - start);
}

}  // namespace gakufu

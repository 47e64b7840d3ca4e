// Splitting decoded text into lines.
#include "platform/text_reader.h"

namespace gakufu {

std::u32string_view StringTextReader::ReadLine() {
  // Both line ends and the string's terminating NUL are at or below CR, so
  // the scan makes one comparison per character, four at a time while four
  // are left, and then stops at the end on the NUL. Other characters up to
  // CR (tab, a NUL in the text) are looked at once more.
  const char32_t* const data = text_.data();
  const char32_t* const last = data + text_.size();
  const char32_t* const start = data + pos_;
  const char32_t* end = start;
  for (;;) {
    while (last - end >= 4 && end[0] > U'\r' && end[1] > U'\r' &&
           end[2] > U'\r' && end[3] > U'\r')
      end += 4;
    while (*end > U'\r') ++end;
    if (*end == U'\n' || *end == U'\r' || end == last) break;
    ++end;
  }
  const char32_t* next = end;
  if (next != last) {
    if (*next == U'\r' && next[1] == U'\n') ++next;
    ++next;
  }
  pos_ = static_cast<std::size_t>(next - data);
  return std::u32string_view(start, static_cast<std::size_t>(end - start));
}

}  // namespace gakufu

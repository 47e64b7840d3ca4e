// Small helpers shared by the readers of the desktop's own text files
// (the recent-files list, desktop entries, user-dirs.dirs): blanks, hex
// digits and line-by-line reading of a text held in memory.
#ifndef GAKUFU_PLATFORM_TEXT_FIELDS_H_
#define GAKUFU_PLATFORM_TEXT_FIELDS_H_

#include <cstddef>
#include <string_view>

namespace gakufu {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of one hex digit, or -1.
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Calls `visit` with each line of `text`, blanks at both ends trimmed
// (so a CR before the line feed goes too).
template <typename Visit>
void ForEachTrimmedLine(std::string_view text, Visit visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    visit(Trim(text.substr(start, end - start)));
    start = end + 1;
  }
}

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_TEXT_FIELDS_H_

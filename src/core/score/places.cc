// Places in the score.
#include "score/places.h"

#include "score/notation.h"
#include "score/score_reader.h"

namespace gakufu {

Positions::Positions(std::u32string_view text) : size_(text.size()) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A text that ends in a line end gets no empty last line, as the loop stops once pos reaches
    // the size.
    starts_.push_back(static_cast<std::uint32_t>(pos));
    NextLine(text, &pos);
  }
}

std::uint32_t Positions::IndexOf(SourcePosition at) const {
  // A line before 1, or a text with no lines, gives the start of the score.
  if (at.line < 1 || starts_.empty()) return 0;
  const auto line = static_cast<std::size_t>(at.line - 1);
  if (line >= starts_.size()) return static_cast<std::uint32_t>(size_);
  const std::size_t start = starts_[line];
  // The line's end, before its line end.
  std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : size_;
  end = std::max(start, end);
  const std::size_t column =
      at.column < 1 ? 0 : static_cast<std::size_t>(at.column - 1);
  // A line starting at 10 with the next at 15 and column 9 gives min(18, 15) = 15.
  return static_cast<std::uint32_t>(std::min(start + column, end));
}

std::uint32_t TextEnd(Trace first, Trace last, std::u32string_view score,
                      const WordSpans& words, std::size_t& hint) {
  const std::uint32_t begin = first.source;
  if (begin == kNoSource) return kNoSource;
  std::uint32_t end = begin + 1;
  // The last character counts only if it comes from the same recall and not before the first;
  // otherwise the end stays one past the first.
  if (last.source != kNoSource && last.source >= begin &&
      last.recall == first.recall)
    end = last.source + 1;
  end = std::max(end, words.EndOf(begin, hint));
  // Letters the reader drops that follow the word are taken in too.
  while (end < score.size() && FoldCharacter(score[end]) == kFoldDropped &&
         IsWordCharacter(score[end]))
    ++end;
  return end;
}

}  // namespace gakufu

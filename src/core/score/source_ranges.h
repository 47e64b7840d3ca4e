// The one place that turns what the compiler reads in a part text (a
// character, a note from its letter to its last character, a command word
// and its number) into the stretch of the score that made it. It keeps the
// cursors that make this cheap when asked in the order of the text, so
// that none of its callers keeps one of its own.
#ifndef GAKUFU_SCORE_SOURCE_RANGES_H_
#define GAKUFU_SCORE_SOURCE_RANGES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "score/origins.h"
#include "score/part_table.h"
#include "score/places.h"

namespace gakufu {

// A stretch of the score: its first character's trace (with the recall
// that brought it, if any) and just past its end; end is kNoSource where
// the text was written by a stage.
struct SourceRange {
  Trace first;
  std::uint32_t end = kNoSource;
};

class SourceRanges {
 public:
  // All three must outlive it.
  SourceRanges(const OriginTable<CharOrigins>& origins,
               std::u32string_view score, const WordSpans& words)
      : origins_(origins), score_(score), words_(words) {}
  SourceRanges(const SourceRanges&) = delete;
  SourceRanges& operator=(const SourceRanges&) = delete;

  std::u32string_view score() const { return score_; }

  // Where the character at `pos` of part `slot` was written (kNoSource: by
  // a stage).
  std::uint32_t Source(int slot, std::size_t pos) const {
    return origins_[static_cast<std::size_t>(slot)].Source(pos);
  }
  Trace TraceOf(int slot, std::size_t pos) const {
    return origins_[static_cast<std::size_t>(slot)][pos];
  }

  // The stretch that made part characters `first` to `last` (both
  // included): a note from its letter through its length and ties, or the
  // whole word a stage rewrote into it. Asked in the order of each part's
  // text, as the compiler reads it: each part keeps its own place among
  // the recalls.
  SourceRange InOrder(int slot, std::size_t first, std::size_t last) {
    const CharOrigins& at = origins_[static_cast<std::size_t>(slot)];
    std::size_t& run = runs_[static_cast<std::size_t>(slot)];
    SourceRange range;
    range.first = at.InOrder(first, run);
    range.end = End(range.first, at.InOrder(last, run));
    return range;
  }

  // The same, asked in any order.
  SourceRange At(int slot, std::size_t first, std::size_t last) {
    const CharOrigins& at = origins_[static_cast<std::size_t>(slot)];
    SourceRange range;
    range.first = at[first];
    range.end = End(range.first, at[last]);
    return range;
  }

  // Just past the stretch from the character traced by `first` to the one
  // traced by `last` (see TextEnd).
  std::uint32_t End(Trace first, Trace last) {
    return TextEnd(first, last, score_, words_, word_hint_);
  }

 private:
  const OriginTable<CharOrigins>& origins_;
  std::u32string_view score_;
  const WordSpans& words_;
  std::array<std::size_t, kSlotCount> runs_{};
  std::size_t word_hint_ = 0;  // WordSpans::EndOf's
};

}  // namespace gakufu

#endif  // GAKUFU_SCORE_SOURCE_RANGES_H_

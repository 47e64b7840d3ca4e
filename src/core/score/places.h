// Places in the score: lines and columns as an editor counts them, and the
// stretch of the score that made a piece of a part text.
#ifndef GAKUFU_SCORE_PLACES_H_
#define GAKUFU_SCORE_PLACES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "score/origins.h"

namespace gakufu {

// A place in the score as an editor counts it: both from 1; a column is one
// character (a tab too, and a character beyond U+FFFF).
struct SourcePosition {
  int line = 0;
  int column = 0;
  friend bool operator==(const SourcePosition&, const SourcePosition&) = default;
};

// Lines and columns of the decoded score, with the line ends the reader
// knows (CR LF, LF, CR).
class Positions {
 public:
  explicit Positions(std::u32string_view text);
  // Sets `to` to the place of `source`, if it has one. `line` is where the
  // search starts, and where it is left: a caller that asks in the order of
  // the score (and one for each kind of place, as a note's letter and its
  // recall lie apart) mostly finds the line it holds, or one a little on.
  void Set(std::uint32_t source, std::size_t& line, SourcePosition& to) {
    if (source == kNoSource || starts_.empty()) return;
    if (line < starts_.size() && source >= starts_[line]) {
      line = LineOnFrom(source, line);
    } else {
      // Back to text met before, mostly: a recalled phrase's letters, each
      // time it is recalled.
      Known& known = known_[source % kKnownCount];
      if (known.source != source) known = {source, LineIn(source, 0, starts_.size())};
      line = known.line;
    }
    // Written in place: a place handed back by value costs more than the
    // search, a note at a time.
    to = SourcePosition{static_cast<int>(line + 1),
                        static_cast<int>(source - starts_[line] + 1)};
  }
  std::optional<SourcePosition> Of(std::uint32_t source, std::size_t& line) {
    SourcePosition at;
    Set(source, line, at);
    if (at.line == 0) return std::nullopt;
    return at;
  }
  // The character at `at`: a column past the end of its line stands for
  // the line's end, a line past the last for the end of the score.
  std::uint32_t IndexOf(SourcePosition at) const;

 private:
  // The line of `source`, which lies on line `from` or after it: searched
  // in steps that double (a part's next note is mostly on the same line or
  // a few lines on, past the other parts' lines), then halved.
  std::size_t LineOnFrom(std::uint32_t source, std::size_t from) const {
    std::size_t step = 1;
    while (from + step < starts_.size() && starts_[from + step] <= source) {
      from += step;
      step *= 2;
    }
    if (step == 1) return from;  // the same line
    return LineIn(source, from, std::min(from + step, starts_.size()));
  }
  // The line of `source` among lines `first` to `last`.
  std::size_t LineIn(std::uint32_t source, std::size_t first,
                     std::size_t last) const {
    const auto begin = starts_.begin();
    return static_cast<std::size_t>(
        std::upper_bound(begin + static_cast<std::ptrdiff_t>(first),
                         begin + static_cast<std::ptrdiff_t>(last), source) -
        begin - 1);
  }

  std::vector<std::uint32_t> starts_;
  std::size_t size_ = 0;
  struct Known {
    std::uint32_t source = kNoSource;
    std::size_t line = 0;
  };
  static constexpr std::size_t kKnownCount = 4096;
  std::vector<Known> known_ = std::vector<Known>(kKnownCount);
};

// Sorts `items`, which are a few runs each already in order by `before`
// (as the stages log things, part by part): the runs are merged, a pair
// at a time, instead of the whole sorted afresh.
template <typename T, typename Before>
void MergeOrderedRuns(std::vector<T>& items, Before before) {
  std::vector<std::size_t> runs = {0};
  for (std::size_t i = 1; i < items.size(); ++i)
    if (before(items[i], items[i - 1])) runs.push_back(i);
  runs.push_back(items.size());
  const auto at = [&](std::size_t i) {
    return items.begin() + static_cast<std::ptrdiff_t>(i);
  };
  while (runs.size() > 2) {
    std::vector<std::size_t> merged = {0};
    for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
      const std::size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
      if (r + 2 < runs.size())
        std::inplace_merge(at(runs[r]), at(runs[r + 1]), at(end), before);
      merged.push_back(end);
    }
    runs = std::move(merged);
  }
}

// The words that the stages rewrote into notation (names, chord symbols,
// drum names), as spans of the score by their first character: a note
// written for a word spans the whole word.
class WordSpans {
 public:
  explicit WordSpans(std::vector<StageLog::Span> spans) : spans_(std::move(spans)) {
    // Logged part by part, each part's words in order.
    MergeOrderedRuns(spans_, [](const StageLog::Span& a, const StageLog::Span& b) {
      return a.first < b.first || (a.first == b.first && a.end > b.end);
    });
  }

  // The end of the longest word that begins at `source`, or 0. `hint` is
  // where the search starts and is left: a caller that asks in the order of
  // the score mostly finds the word at it, or a little on.
  std::uint32_t EndOf(std::uint32_t source, std::size_t& hint) const {
    if (spans_.empty()) return 0;
    const auto first_at = [](const StageLog::Span& span, std::uint32_t s) {
      return span.first < s;
    };
    auto from = spans_.begin();
    if (hint < spans_.size() && spans_[hint].first <= source) {
      from += static_cast<std::ptrdiff_t>(hint);
      // A few steps on, then a search in what is left.
      for (int step = 0; step < 4 && from != spans_.end() && from->first < source; ++step)
        ++from;
    }
    const auto word = from != spans_.end() && from->first >= source
                          ? from
                          : std::lower_bound(from, spans_.end(), source, first_at);
    hint = static_cast<std::size_t>(word - spans_.begin());
    return word != spans_.end() && word->first == source ? word->end : 0;
  }

 private:
  std::vector<StageLog::Span> spans_;
};

// Just past the stretch of the score that made the part text from `first`
// to `last` (both included), which `at` gives the places of: past the last
// character's place, past the whole word a stage rewrote, and past the
// letters the reader drops after it ("ふぁ"). Text whose last character
// came from elsewhere (a length after a recall, or on a line of the part
// after others) ends at the first character.
// `first` and `last` are the traces of the two characters; `hint` is
// WordSpans::EndOf's.
std::uint32_t TextEnd(Trace first, Trace last, std::u32string_view score,
                      const WordSpans& words, std::size_t& hint);

}  // namespace gakufu

#endif  // GAKUFU_SCORE_PLACES_H_

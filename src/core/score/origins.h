// Where the characters of a part text came from in the decoded score, as a
// choice made at compile time: the conversion keeps nothing and pays
// nothing, the check keeps four bytes a character. Every stage is written
// once over this choice.
#ifndef GAKUFU_SCORE_ORIGINS_H_
#define GAKUFU_SCORE_ORIGINS_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "score/part_table.h"

namespace gakufu {

// Characters of the decoded score are counted from 0; text that a stage
// writes of its own (the part tail, bar marks) comes from none.
inline constexpr std::uint32_t kNoSource = 0xFFFFFFFF;

struct Trace {
  std::uint32_t source = kNoSource;
  // The recall "同" in the part's own text that brought the character, when
  // it came through one (through nested recalls: the outermost).
  std::uint32_t recall = kNoSource;
  // The innermost recall that brought it, as an entry of the stage log's
  // recall chain (StageLog::chain), which leads out to the outermost; or
  // kNoSource.
  std::uint32_t chain = kNoSource;
};

// The conversion's choice: no origins. Every operation does nothing, and a
// stage's calls to them vanish when it is compiled.
class NoOrigins {
 public:
  static constexpr bool kKept = false;

  Trace operator[](std::size_t) const { return {}; }
  std::uint32_t Source(std::size_t) const { return kNoSource; }
  void push_back(Trace) {}
  void Append(std::size_t, Trace) {}
  void AppendRange(const NoOrigins&, std::size_t, std::size_t) {}
  void AppendRecalled(const NoOrigins&, std::size_t, std::size_t,
                      std::uint32_t, std::uint32_t) {}
  void reserve(std::size_t) {}
  void resize(std::size_t) {}
  void Release() {}
};

// The check's choice: four bytes a character for its place in the score,
// and the recalls apart, as runs of characters brought by one recall. Most
// text comes through none, and recalled text in long runs.
class CharOrigins {
 public:
  static constexpr bool kKept = true;

  Trace operator[](std::size_t i) const {
    if (recalls_.empty()) return {sources_[i]};
    const auto run = FirstRunEndingAfter(i);
    if (run == recalls_.end() || run->begin > i) return {sources_[i]};
    return {sources_[i], run->recall, run->chain};
  }
  std::uint32_t Source(std::size_t i) const { return sources_[i]; }
  // The same, for a caller that asks in order of `i`: `run` holds its
  // place among the recall runs from one call to the next (start it at 0).
  Trace InOrder(std::size_t i, std::size_t& run) const {
    while (run < recalls_.size() && recalls_[run].end <= i) ++run;
    if (run > 0 && recalls_[run - 1].end > i) {
      // Asked out of order after all.
      run = static_cast<std::size_t>(FirstRunEndingAfter(i) - recalls_.begin());
    }
    if (run < recalls_.size() && recalls_[run].begin <= i)
      return {sources_[i], recalls_[run].recall, recalls_[run].chain};
    return {sources_[i]};
  }
  std::size_t size() const { return sources_.size(); }
  // The places alone, to be written in bulk by a stage that makes no
  // recalls (the room is made with resize).
  std::uint32_t* sources() { return sources_.data(); }

  void push_back(Trace trace) {
    const auto i = static_cast<std::uint32_t>(sources_.size());
    sources_.push_back(trace.source);
    AddRecall(i, i + 1, trace.recall, trace.chain);
  }
  void Append(std::size_t n, Trace trace) {
    const auto i = static_cast<std::uint32_t>(sources_.size());
    sources_.insert(sources_.end(), n, trace.source);
    AddRecall(i, static_cast<std::uint32_t>(i + n), trace.recall, trace.chain);
  }
  void AppendRange(const CharOrigins& from, std::size_t first,
                   std::size_t last) {
    const auto base = static_cast<std::uint32_t>(sources_.size());
    sources_.insert(sources_.end(),
                    from.sources_.begin() + static_cast<std::ptrdiff_t>(first),
                    from.sources_.begin() + static_cast<std::ptrdiff_t>(last));
    for (auto run = from.FirstRunEndingAfter(first);
         run != from.recalls_.end() && run->begin < last; ++run) {
      const std::uint32_t begin =
          std::max<std::uint32_t>(run->begin, static_cast<std::uint32_t>(first));
      const std::uint32_t end =
          std::min<std::uint32_t>(run->end, static_cast<std::uint32_t>(last));
      AddRecall(static_cast<std::uint32_t>(base + begin - first),
                static_cast<std::uint32_t>(base + end - first), run->recall,
                run->chain);
    }
  }
  // The characters `first` to `last` of `from`, all brought by `recall`
  // through `chain` (kNoSource: as they were brought).
  void AppendRecalled(const CharOrigins& from, std::size_t first,
                      std::size_t last, std::uint32_t recall,
                      std::uint32_t chain) {
    if (recall == kNoSource) {
      AppendRange(from, first, last);
      return;
    }
    const auto base = static_cast<std::uint32_t>(sources_.size());
    sources_.insert(sources_.end(),
                    from.sources_.begin() + static_cast<std::ptrdiff_t>(first),
                    from.sources_.begin() + static_cast<std::ptrdiff_t>(last));
    AddRecall(base, static_cast<std::uint32_t>(base + last - first), recall,
              chain);
  }
  void reserve(std::size_t n) { sources_.reserve(n); }
  // Added characters come from nowhere.
  void resize(std::size_t n) {
    sources_.resize(n, kNoSource);
    while (!recalls_.empty() && recalls_.back().begin >= n) recalls_.pop_back();
    if (!recalls_.empty() && recalls_.back().end > n)
      recalls_.back().end = static_cast<std::uint32_t>(n);
  }
  void Release() {
    std::vector<std::uint32_t>().swap(sources_);
    std::vector<RecallRun>().swap(recalls_);
  }

 private:
  struct RecallRun {
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t recall;
    std::uint32_t chain;
  };
  // Runs are kept in order, apart, and each as long as it goes.
  void AddRecall(std::uint32_t begin, std::uint32_t end, std::uint32_t recall,
                 std::uint32_t chain) {
    if (recall == kNoSource || begin == end) return;
    if (!recalls_.empty() && recalls_.back().end == begin &&
        recalls_.back().recall == recall && recalls_.back().chain == chain) {
      recalls_.back().end = end;
      return;
    }
    recalls_.push_back({begin, end, recall, chain});
  }
  std::vector<RecallRun>::const_iterator FirstRunEndingAfter(
      std::size_t i) const {
    return std::upper_bound(
        recalls_.begin(), recalls_.end(), i,
        [](std::size_t k, const RecallRun& run) { return k < run.end; });
  }

  std::vector<std::uint32_t> sources_;
  std::vector<RecallRun> recalls_;
};

// Just past the place of the last of the `length` characters from `first`
// of a text: the end of the score's word they were read from.
template <typename Origins>
std::uint32_t SpanEnd(const Origins& at, std::size_t first,
                      std::size_t length) {
  const std::uint32_t last = at.Source(first + length - 1);
  return last == kNoSource ? kNoSource : last + 1;
}

// The origins of every part's text, slot by slot as in a PartTable.
template <typename Origins>
using OriginTable = std::array<Origins, kSlotCount>;

// What a stage passed over or stopped at, where in the score (kNoSource:
// nowhere in particular, as always without origins), and a number that says
// more (a part or phrase number, or a value).
enum class StageEvent {
  kUnclosedComment,
  kUnclosedSkipRegion,
  kPartLineText,
  kPartNotPlayed,
  kRewriteCut,
  kDrumCut,
  kPhraseCut,
  kStartCut,
  kPhraseNotRecorded,
  kPhraseHeaderAbandoned,
  kMarkerWithoutEffect,
};

struct StageNote {
  StageEvent event;
  std::uint32_t source;
  double number = 0;
  // Just past what it is about (exclusive); kNoSource: the one character
  // at `source`.
  std::uint32_t end = kNoSource;
};

// The events of every stage in the order they happened. The conversion
// turns the cuts into notices; the check turns all of them into findings.
// Events that only the check needs are logged only where origins are kept.
struct StageLog {
  std::vector<StageNote> notes;
  // The "同" that recalled a phrase: read by the phrase stage, although the
  // compiler passes over them (kept with origins only).
  std::vector<std::uint32_t> recalls;
  // The words of the score that a stage rewrote into notation (names,
  // chord symbols, drum names), from their first character to just past
  // their last (kept with origins only).
  struct Span {
    std::uint32_t first;
    std::uint32_t end;
  };
  std::vector<Span> words;
  // Every recall that brought a phrase, as a chain of nested recalls: a
  // recall inside a recalled phrase leads to the recall that brought it
  // (`outer`), up to one in the part's own text (outer kNoSource). Traces
  // name their innermost link (kept with origins only).
  struct Link {
    std::uint32_t recall;  // the "同", in the score
    std::uint32_t outer;   // a link, or kNoSource
  };
  std::vector<Link> chain;
  // Every phrase header the phrase stage accepted, in the order it read
  // them (part by part, from slot 0): the phrase, the part and the header's
  // "＊" in the score (kept with origins only). An editor offers to recall
  // what was recorded before the caret.
  struct Recording {
    int phrase;
    int slot;
    std::uint32_t star;
  };
  std::vector<Recording> recordings;

  // The slots of the events of one kind, in the order logged.
  std::vector<int> Slots(StageEvent event) const {
    std::vector<int> slots;
    for (const StageNote& note : notes)
      if (note.event == event) slots.push_back(static_cast<int>(note.number));
    return slots;
  }
};

}  // namespace gakufu

#endif  // GAKUFU_SCORE_ORIGINS_H_

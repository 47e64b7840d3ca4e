// The text stages once more, written plainly, each character carrying the
// place in the score it came from. The ordinary
// conversion keeps its fast stages and pays nothing for this; the check of
// a score runs these, and the tests hold them against the fast ones.
#ifndef GAKUFU_CHECK_TRACED_STAGES_H_
#define GAKUFU_CHECK_TRACED_STAGES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "score/part_table.h"

namespace gakufu::check {

// Characters of the decoded score are counted from 0; text that a stage
// writes of its own (the part tail, bar marks) comes from none.
inline constexpr std::uint32_t kNoSource = 0xFFFFFFFF;

struct Trace {
  std::uint32_t source = kNoSource;
  // The recall "同" in the part's own text that brought the character, when
  // it came through one (through nested recalls: the outermost).
  std::uint32_t recall = kNoSource;
};

// The origins of a text's characters: four bytes a character for its place
// in the score, and the recalls apart, as runs of characters brought by one
// recall. Most text comes through none, and recalled text in long runs, so
// this keeps a third less than a full trace a character.
class Origins {
 public:
  Trace operator[](std::size_t i) const { return {sources_[i], RecallAt(i)}; }
  std::uint32_t Source(std::size_t i) const { return sources_[i]; }
  // The same, for a caller that asks in order of `i`: `run` holds its
  // place among the recall runs from one call to the next (start it at 0).
  Trace InOrder(std::size_t i, std::size_t& run) const {
    while (run < recalls_.size() && recalls_[run].end <= i) ++run;
    if (run > 0 && recalls_[run - 1].end > i) {
      // Asked out of order after all.
      run = static_cast<std::size_t>(FirstRunEndingAfter(i) - recalls_.begin());
    }
    const bool recalled = run < recalls_.size() && recalls_[run].begin <= i;
    return {sources_[i], recalled ? recalls_[run].recall : kNoSource};
  }
  std::size_t size() const { return sources_.size(); }
  // The places alone, to be written in bulk by a stage that makes no
  // recalls (the room is made with Resize).
  std::uint32_t* sources() { return sources_.data(); }

  void push_back(Trace trace) {
    const auto i = static_cast<std::uint32_t>(sources_.size());
    sources_.push_back(trace.source);
    AddRecall(i, i + 1, trace.recall);
  }
  void Append(std::size_t n, Trace trace) {
    const auto i = static_cast<std::uint32_t>(sources_.size());
    sources_.insert(sources_.end(), n, trace.source);
    AddRecall(i, static_cast<std::uint32_t>(i + n), trace.recall);
  }
  void AppendRange(const Origins& from, std::size_t first, std::size_t last) {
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
                static_cast<std::uint32_t>(base + end - first), run->recall);
    }
  }
  // The characters `first` to `last` of `from`, all brought by `recall`.
  void AppendRecalled(const Origins& from, std::size_t first, std::size_t last,
                      std::uint32_t recall) {
    const auto base = static_cast<std::uint32_t>(sources_.size());
    sources_.insert(sources_.end(),
                    from.sources_.begin() + static_cast<std::ptrdiff_t>(first),
                    from.sources_.begin() + static_cast<std::ptrdiff_t>(last));
    AddRecall(base, static_cast<std::uint32_t>(base + last - first), recall);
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
  };
  // Runs are kept in order, apart, and each as long as it goes.
  void AddRecall(std::uint32_t begin, std::uint32_t end, std::uint32_t recall) {
    if (recall == kNoSource || begin == end) return;
    if (!recalls_.empty() && recalls_.back().end == begin &&
        recalls_.back().recall == recall) {
      recalls_.back().end = end;
      return;
    }
    recalls_.push_back({begin, end, recall});
  }
  std::vector<RecallRun>::const_iterator FirstRunEndingAfter(
      std::size_t i) const {
    return std::upper_bound(
        recalls_.begin(), recalls_.end(), i,
        [](std::size_t k, const RecallRun& run) { return k < run.end; });
  }
  std::uint32_t RecallAt(std::size_t i) const {
    if (recalls_.empty()) return kNoSource;
    const auto run = FirstRunEndingAfter(i);
    return run != recalls_.end() && run->begin <= i ? run->recall : kNoSource;
  }

  std::vector<std::uint32_t> sources_;
  std::vector<RecallRun> recalls_;
};

// A part text and, for each of its characters, where it came from.
struct TracedText {
  std::u32string text;
  Origins at;

  std::size_t size() const { return text.size(); }
  bool empty() const { return text.empty(); }
  void Push(char32_t c, Trace trace) {
    text.push_back(c);
    at.push_back(trace);
  }
  // Every character of `s` is given the one trace.
  void Append(std::u32string_view s, Trace trace) {
    text.append(s);
    at.Append(s.size(), trace);
  }
  void AppendRange(const TracedText& from, std::size_t first,
                   std::size_t last) {
    text.append(from.text, first, last - first);
    at.AppendRange(from.at, first, last);
  }
  // As AppendRange, with every character brought by `recall` unless that
  // is kNoSource.
  void AppendRecalled(const TracedText& from, std::size_t first,
                      std::size_t last, std::uint32_t recall) {
    if (recall == kNoSource) {
      AppendRange(from, first, last);
      return;
    }
    text.append(from.text, first, last - first);
    at.AppendRecalled(from.at, first, last, recall);
  }
  void Reserve(std::size_t n) {
    text.reserve(n);
    at.reserve(n);
  }
  void Resize(std::size_t n) {
    text.resize(n);
    at.resize(n);
  }
};

using TracedParts = std::array<TracedText, kSlotCount>;

// Letters, kana and kanji: what a writer means to be read. Everything else
// (blanks, bar lines, punctuation, brackets, symbols, tabs) may stand
// anywhere for layout, and the check passes it over in silence.
inline bool IsWordCharacter(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ') ||
         (c >= U'\u3041' && c <= U'\u309F') ||  // hiragana
         (c >= U'\u30A0' && c <= U'\u30FF' && c != U'・' && c != U'ー') ||
         (c >= U'\uFF66' && c <= U'\uFF9F') ||  // half-width katakana
         c == U'々' || c == U'〆' ||
         (c >= U'\u3400' && c <= U'\u4DBF') ||  // kanji
         (c >= U'\u4E00' && c <= U'\u9FFF') ||
         (c >= U'\uF900' && c <= U'\uFAFF') ||
         (c >= U'\U00020000' && c <= U'\U0003FFFF');
}

// What a stage passed over, where (kNoSource: nowhere in particular), and a
// number that says more (a part or phrase number, or a value).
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
};

struct StageLog {
  std::vector<StageNote> notes;
  // The "同" that recalled a phrase: read by the phrase stage, although the
  // compiler passes over them.
  std::vector<std::uint32_t> recalls;
};

// The score reader: folds and distributes the lines of the decoded score.
TracedParts TraceReadScore(std::u32string_view score, StageLog& log);
// Name rewriting in parts 1 to 16. The stages that lengthen parts share
// the budget as the ordinary ones do.
void TraceRewriteNames(TracedParts& parts, ExpansionBudget& budget,
                       StageLog& log);
// Drum names in part 10 and in parts with the rhythm word; the bar marks.
void TracePrepareRhythmParts(TracedParts& parts, ExpansionBudget& budget,
                             StageLog& log);
// Phrase recording and recall, the part tail; returns the marked part.
int TraceScanPhrases(TracedParts& parts, ExpansionBudget& budget,
                     StageLog& log);
// The cut at the start marker of `marked_slot`; its fill rests are paid
// from the budget.
void TraceStartFromMarker(TracedParts& parts, int marked_slot,
                          ExpansionBudget& budget, StageLog& log);

struct TracedConversion {
  TracedParts parts;  // as the compiler reads them
  int track_count = 0;
  std::vector<std::string> notices;  // as the ordinary conversion gives them
  StageLog log;
};

// Every text stage in the order of the ordinary conversion.
TracedConversion TraceStages(std::u32string_view score, bool rewrite_names,
                             std::size_t expansion_budget);

}  // namespace gakufu::check

#endif  // GAKUFU_CHECK_TRACED_STAGES_H_

// The phrase pass: a phrase is recorded while its definition is scanned and
// inserted behind every "同" that recalls it; the inserted text is scanned
// in turn, so recalls may nest and may even extend the phrase they insert.
#include "prep/phrases.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "score/block_scan.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/origins.h"

namespace gakufu {
namespace {

constexpr int kIdle = 0;
constexpr int kReadingHeader = 100;
constexpr int kPhraseLimit = 65;          // phrases are numbered 1 to 64
constexpr std::size_t kHeaderLimit = 5;   // characters between "*" and ":"

// Turns a header number that passed the range test into a phrase state.
// A fraction selects the nearest phrase, a half going to the even one; a
// number that rounds to 0 or 65 names no phrase, so the header ends there
// with nothing recorded.
int PhraseNumber(double value) {
  const int n = static_cast<int>(MakeWhole(value));
  return n >= 1 && n < kPhraseLimit ? n : kIdle;
}

// The first of `a` or `b` in [first, last), or last: most of a part's text
// holds neither.
const char32_t* FindEither(const char32_t* first, const char32_t* last,
                           char32_t a, char32_t b) {
  return FindFirst<32>(first, last, [a, b](char32_t c) {
    return static_cast<unsigned>(c == a) | static_cast<unsigned>(c == b);
  });
}

constexpr int kOwnText = -1;

// Text waiting to be scanned: a stretch of the part's own text or of a
// phrase. Phrases only ever grow, so an index range into one stays valid
// while later recordings append to it.
// A stretch of the new text: characters of the part's own text or of a
// phrase.
struct Stretch {
  int phrase;  // or kOwnText
  std::size_t begin;
  std::size_t end;
};

struct PendingText {
  int phrase;  // or kOwnText
  std::size_t next;
  std::size_t end;
  // The recall in the part's own text that brought the stretch (through
  // nested recalls: the outermost, where its notes are heard), or
  // kNoSource; and the innermost, as a link of the log's recall chain;
  // with origins kept only.
  std::uint32_t recall;
  std::uint32_t chain;
};

template <typename Origins>
class PhraseScanner {
 public:
  PhraseScanner(ExpansionBudget& budget, StageLog& log)
      : budget_(budget), longest_insert_(budget.left()), log_(log) {}

  // Scans one non-empty part and rewrites it with its recalls expanded and
  // the tail appended.
  void ScanPart(std::u32string& text, Origins& at, int slot);

  // The marked part: the highest that scanned an "S" (0: none). With
  // origins kept, every "S" but the marker is logged as without effect.
  int Finish() {
    if constexpr (Origins::kKept) {
      // The first "S" scanned in the marked part is the marker; the same
      // character met elsewhere (through a recall) is the marker too.
      std::uint32_t marker = kNoSource;
      for (const auto& [slot, source] : markers_) {
        if (start_slot_ != 0 && slot == start_slot_) {
          marker = source;
          break;
        }
      }
      for (const auto& [slot, source] : markers_)
        if (source != marker)
          log_.notes.push_back({StageEvent::kMarkerWithoutEffect, source});
    }
    return start_slot_;
  }

 private:
  // Runs one recorder step; returns the phrase to insert, or kIdle.
  int PhraseStep(char32_t c, Trace trace);
  void HeaderStep(char32_t c, Trace trace);
  void Marker(int slot, std::uint32_t source) {
    if (slot != 0) start_slot_ = slot;
    if constexpr (Origins::kKept) markers_.emplace_back(slot, source);
  }

  ExpansionBudget& budget_;
  // No recall can insert more than the budget holds at the start.
  const std::size_t longest_insert_;
  StageLog& log_;
  // Slot 0 is the header buffer; it keeps its contents from one part to the
  // next unless a header is accepted or abandoned.
  std::array<std::u32string, kPhraseLimit> phrases_;
  std::array<Origins, kPhraseLimit> phrases_at_;
  int state_ = kIdle;
  int start_slot_ = 0;
  int slot_ = 0;  // the part being scanned
  std::u32string own_text_;
  Origins own_at_;
  // With origins kept: whether a phrase holds more than the "同" of
  // recalls, where the header being read began, and every "S" scanned.
  std::array<bool, kPhraseLimit> has_notes_{};
  std::uint32_t header_star_ = kNoSource;
  std::vector<std::pair<int, std::uint32_t>> markers_;
};

template <typename Origins>
void PhraseScanner<Origins>::HeaderStep(char32_t c, Trace trace) {
  std::u32string& header = phrases_[0];
  if (c == U'*') {
    state_ = kReadingHeader;
    header_star_ = trace.source;
  } else {
    header.push_back(c);
  }
  const double value = c == U':' ? LeadingNumber(header) : 0;
  if (value > 0 && value < kPhraseLimit) {
    state_ = PhraseNumber(value);
    header.clear();
    if constexpr (Origins::kKept)
      if (state_ != kIdle) log_.recordings.push_back({state_, slot_, header_star_});
  }
  if (header.size() > kHeaderLimit) {
    state_ = kIdle;
    header.clear();
    if constexpr (Origins::kKept)
      log_.notes.push_back({StageEvent::kPhraseHeaderAbandoned, header_star_});
  }
}

template <typename Origins>
int PhraseScanner<Origins>::PhraseStep(char32_t c, Trace trace) {
  if (state_ == kIdle || state_ == kReadingHeader) {
    HeaderStep(c, trace);
    return kIdle;
  }
  const int phrase = state_;
  // A phrase one character longer than any recall could insert is as
  // useless as a longer one.
  if (phrases_[phrase].size() <= longest_insert_) {
    phrases_[phrase].push_back(c);
    phrases_at_[phrase].push_back(trace);
  }
  if (c == U'同') {
    state_ = kIdle;
    return phrase;
  }
  if constexpr (Origins::kKept) has_notes_[phrase] = true;
  if (c == U']' || c == U'*' || c == U'|') state_ = kIdle;
  return kIdle;
}

template <typename Origins>
void PhraseScanner<Origins>::ScanPart(std::u32string& text, Origins& at,
                                      int slot) {
  state_ = kIdle;
  slot_ = slot;
  // Without a "*" nothing is recorded or recalled: only the marker matters,
  // and the part keeps its text, with no copy of it made.
  const char32_t* const end = text.data() + text.size();
  const char32_t* const first_mark = FindEither(text.data(), end, U'*', U'S');
  const bool has_star =
      first_mark != end &&
      (*first_mark == U'*' || FindEither(first_mark, end, U'*', U'*') != end);
  if (!has_star) {
    if (first_mark != end) {
      if constexpr (Origins::kKept) {
        for (const char32_t* mark = first_mark; mark != end;
             mark = FindEither(mark + 1, end, U'S', U'S'))
          Marker(slot, at.Source(static_cast<std::size_t>(mark - text.data())));
      } else {
        Marker(slot, kNoSource);
      }
    }
    text.append(kPartTail);
    at.Append(kPartTail.size(), Trace{});
    return;
  }
  own_text_ = std::move(text);
  own_at_ = std::move(at);
  // The scan covers the rest at the front of the tail; the bar marks after
  // it are never scanned.
  own_text_.append(kPartTail.substr(0, kTailRestLength));
  own_at_.Append(kTailRestLength, Trace{});
  // The length the part's text has reached, tail included: the limit is
  // checked against it before every insertion.
  const std::size_t initial_length =
      own_text_.size() + kPartTail.size() - kTailRestLength;
  const std::size_t max_length = budget_.LimitFor(initial_length);
  std::size_t length = initial_length;
  bool cut_short = false;

  // The new text is noted as the stretches of the part's own text and of
  // phrases that make it (a phrase by its number: it may grow, and move,
  // while the scan goes on; it is only ever added to), and put together
  // once the scan is done, when its size is known.
  // The origins, kept for the check only, are made as the scan goes.
  std::vector<Stretch> stretches;
  const auto copy = [&stretches](int phrase, std::size_t begin,
                                 std::size_t end) {
    if (begin == end) return;
    if (!stretches.empty() && stretches.back().phrase == phrase &&
        stretches.back().end == begin) {
      stretches.back().end = end;
    } else {
      stretches.push_back({phrase, begin, end});
    }
  };
  Origins out_at;
  out_at.reserve(length);
  std::vector<PendingText> pending = {
      {kOwnText, 0, own_text_.size(), kNoSource, kNoSource}};
  while (!pending.empty()) {
    PendingText& top = pending.back();
    if (top.next == top.end) {
      pending.pop_back();
      continue;
    }
    const bool own = top.phrase == kOwnText;
    const std::u32string& source = own ? own_text_ : phrases_[top.phrase];
    const Origins& source_at = own ? own_at_ : phrases_at_[top.phrase];
    if (state_ == kIdle) {
      // Idle, only "*" and "S" matter: copy everything before them at once.
      const char32_t* const first = source.data() + top.next;
      const char32_t* const last = source.data() + top.end;
      const char32_t* const stop = FindEither(first, last, U'*', U'S');
      const auto count = static_cast<std::size_t>(stop - first);
      copy(top.phrase, top.next, top.next + count);
      out_at.AppendRecalled(source_at, top.next, top.next + count, top.recall,
                            top.chain);
      top.next += count;
      if (stop == last) continue;
    }
    Trace trace = source_at[top.next];
    if (top.recall != kNoSource) {
      trace.recall = top.recall;
      trace.chain = top.chain;
    }
    const char32_t c = source[top.next];
    copy(top.phrase, top.next, top.next + 1);
    ++top.next;
    out_at.push_back(trace);
    if (c == U'S') Marker(slot, trace.source);
    if (state_ == kIdle && c != U'*') continue;
    const int recalled = PhraseStep(c, trace);
    if (recalled == kIdle) continue;

    if constexpr (Origins::kKept) {
      log_.recalls.push_back(trace.source);
      if (!has_notes_[recalled])
        log_.notes.push_back({StageEvent::kPhraseNotRecorded, trace.source,
                              double(recalled)});
    }
    // A recall can re-record what it inserts and so grow the part without
    // end.
    const std::size_t size = phrases_[recalled].size();
    if (cut_short || size > max_length || length > max_length - size) {
      if (!cut_short)
        log_.notes.push_back(
            {StageEvent::kPhraseCut, trace.source, double(slot)});
      cut_short = true;
      continue;
    }
    length += size;
    // A finished stretch is dropped first, so that a chain of recalls each
    // at the end of the text before it does not deepen the stack.
    if (top.next == top.end) pending.pop_back();
    const std::uint32_t outer =
        trace.recall != kNoSource ? trace.recall : trace.source;
    // This recall's link leads out through the recalls that brought it.
    std::uint32_t link = kNoSource;
    if constexpr (Origins::kKept) {
      link = static_cast<std::uint32_t>(log_.chain.size());
      log_.chain.push_back({trace.source, trace.chain});
    }
    pending.push_back({recalled, 0, size, outer, link});
  }
  if (state_ == kReadingHeader && Origins::kKept)
    log_.notes.push_back({StageEvent::kPhraseHeaderAbandoned, header_star_});
  const std::u32string_view tail_end = kPartTail.substr(kTailRestLength);
  std::size_t size = tail_end.size();
  for (const Stretch& stretch : stretches) size += stretch.end - stretch.begin;
  std::u32string out;
  out.reserve(size);
  for (const Stretch& stretch : stretches) {
    const std::u32string& source =
        stretch.phrase == kOwnText ? own_text_ : phrases_[stretch.phrase];
    out.append(source, stretch.begin, stretch.end - stretch.begin);
  }
  out.append(tail_end);
  out_at.Append(tail_end.size(), Trace{});
  text = std::move(out);
  at = std::move(out_at);
  own_text_ = std::u32string();
  own_at_.Release();
  budget_.Charge(initial_length, length);
}

}  // namespace

template <typename Origins>
int ScanPhrases(PartTable& parts, OriginTable<Origins>& at,
                ExpansionBudget& budget, StageLog& log) {
  PhraseScanner<Origins> scanner(budget, log);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!parts[slot].empty()) scanner.ScanPart(parts[slot], at[slot], slot);
  }
  return scanner.Finish();
}
template int ScanPhrases(PartTable&, OriginTable<NoOrigins>&, ExpansionBudget&,
                         StageLog&);
template int ScanPhrases(PartTable&, OriginTable<CharOrigins>&,
                         ExpansionBudget&, StageLog&);

PhraseScanResult ScanPhrases(PartTable& parts, ExpansionBudget& budget) {
  OriginTable<NoOrigins> at;
  StageLog log;
  PhraseScanResult result;
  result.start_slot = ScanPhrases(parts, at, budget, log);
  result.cut_short_slots = log.Slots(StageEvent::kPhraseCut);
  return result;
}

PhraseScanResult ScanPhrases(PartTable& parts) {
  ExpansionBudget budget;
  return ScanPhrases(parts, budget);
}

}  // namespace gakufu

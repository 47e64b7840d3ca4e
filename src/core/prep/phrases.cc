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
struct PendingText {
  int phrase;  // or kOwnText
  std::size_t next;
  std::size_t end;
};

class PhraseScanner {
 public:
  explicit PhraseScanner(ExpansionBudget& budget)
      : budget_(budget), longest_insert_(budget.left()) {}

  // Scans one non-empty part and rewrites it with its recalls expanded and
  // the tail appended.
  void ScanPart(std::u32string& text, int slot, PhraseScanResult& result);

 private:
  // Runs one recorder step; returns the phrase to insert, or kIdle.
  int PhraseStep(char32_t c);
  void HeaderStep(char32_t c);
  void Record(int phrase, char32_t c);
  const std::u32string& Source(const PendingText& pending) const {
    return pending.phrase == kOwnText ? own_text_ : phrases_[pending.phrase];
  }

  ExpansionBudget& budget_;
  // No recall can insert more than the budget holds at the start.
  const std::size_t longest_insert_;
  // Slot 0 is the header buffer; it keeps its contents from one part to the
  // next unless a header is accepted or abandoned.
  std::array<std::u32string, kPhraseLimit> phrases_;
  int state_ = kIdle;
  std::u32string own_text_;
};

void PhraseScanner::HeaderStep(char32_t c) {
  std::u32string& header = phrases_[0];
  if (c == U'*')
    state_ = kReadingHeader;
  else
    header.push_back(c);
  const double value = c == U':' ? LeadingNumber(header) : 0;
  if (value > 0 && value < kPhraseLimit) {
    state_ = PhraseNumber(value);
    header.clear();
  }
  if (header.size() > kHeaderLimit) {
    state_ = kIdle;
    header.clear();
  }
}

void PhraseScanner::Record(int phrase, char32_t c) {
  // A phrase one character longer than any recall could insert is as
  // useless as a longer one.
  if (phrases_[phrase].size() <= longest_insert_) phrases_[phrase].push_back(c);
}

int PhraseScanner::PhraseStep(char32_t c) {
  if (state_ == kIdle || state_ == kReadingHeader) {
    HeaderStep(c);
    return kIdle;
  }
  const int phrase = state_;
  Record(phrase, c);
  if (c == U'同') {
    state_ = kIdle;
    return phrase;
  }
  if (c == U']' || c == U'*' || c == U'|') state_ = kIdle;
  return kIdle;
}

void PhraseScanner::ScanPart(std::u32string& text, int slot,
                             PhraseScanResult& result) {
  state_ = kIdle;
  // Without a "*" nothing is recorded or recalled: only the marker matters,
  // and the part keeps its text, with no copy of it made.
  const char32_t* const end = text.data() + text.size();
  const char32_t* const first_mark = FindEither(text.data(), end, U'*', U'S');
  const bool has_star =
      first_mark != end &&
      (*first_mark == U'*' || FindEither(first_mark, end, U'*', U'*') != end);
  if (!has_star) {
    if (slot != 0 && first_mark != end) result.start_slot = slot;
    text.append(kPartTail);
    return;
  }
  own_text_ = std::move(text);
  // The scan covers the rest at the front of the tail; the bar marks after
  // it are never scanned.
  own_text_.append(kPartTail.substr(0, kTailRestLength));
  // The length the part's text has reached, tail included: the limit is
  // checked against it before every insertion.
  const std::size_t initial_length =
      own_text_.size() + kPartTail.size() - kTailRestLength;
  const std::size_t max_length = budget_.LimitFor(initial_length);
  std::size_t length = initial_length;
  bool cut_short = false;

  std::u32string out;
  out.reserve(length);
  std::vector<PendingText> pending = {{kOwnText, 0, own_text_.size()}};
  while (!pending.empty()) {
    PendingText& top = pending.back();
    if (top.next == top.end) {
      pending.pop_back();
      continue;
    }
    const std::u32string& source = Source(top);
    if (state_ == kIdle) {
      // Idle, only "*" and "S" matter: copy everything before them at once.
      const char32_t* const first = source.data() + top.next;
      const char32_t* const last = source.data() + top.end;
      const char32_t* const stop = FindEither(first, last, U'*', U'S');
      out.append(first, stop);
      top.next += static_cast<std::size_t>(stop - first);
      if (stop == last) continue;
    }
    const char32_t c = source[top.next++];
    out.push_back(c);
    if (c == U'S' && slot != 0) result.start_slot = slot;
    if (state_ == kIdle && c != U'*') continue;
    const int recalled = PhraseStep(c);
    if (recalled == kIdle) continue;

    // A recall can re-record what it inserts and so grow the part without
    // end.
    const std::size_t size = phrases_[recalled].size();
    if (cut_short || size > max_length || length > max_length - size) {
      cut_short = true;
      continue;
    }
    length += size;
    // A finished stretch is dropped first, so that a chain of recalls each
    // at the end of the text before it does not deepen the stack.
    if (top.next == top.end) pending.pop_back();
    pending.push_back({recalled, 0, size});
  }
  out.append(kPartTail.substr(kTailRestLength));
  text = std::move(out);
  own_text_.clear();
  budget_.Charge(initial_length, length);
  if (cut_short) result.cut_short_slots.push_back(slot);
}

}  // namespace

PhraseScanResult ScanPhrases(PartTable& parts, ExpansionBudget& budget) {
  PhraseScanResult result;
  PhraseScanner scanner(budget);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!parts[slot].empty()) scanner.ScanPart(parts[slot], slot, result);
  }
  return result;
}

PhraseScanResult ScanPhrases(PartTable& parts) {
  ExpansionBudget budget;
  return ScanPhrases(parts, budget);
}

}  // namespace gakufu

// The start marker: the time of the first "S" of the marked part is measured
// as the track compiler would count it, and every part loses the notes and
// rests before that time while keeping all of its commands.
#include "prep/start_marker.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "score/notation.h"
#include "score/origins.h"

namespace gakufu {
namespace {

constexpr int kFirstCutSlot = 1;
constexpr int kLastCutSlot = 16;

// Appended to a part while it is cut: the "|" finishes a note at the very
// end, the "X" only fill the look-ahead.
constexpr std::u32string_view kCutPadding = U"|XXXXXX";
// The cut text ends in the tail's bar marks and the padding's "|": as many
// as the compiler only reads as lookahead are dropped before a fresh tail
// goes on.
constexpr std::size_t kDroppedEnd = kTailLookahead;

struct FillRest {
  double ticks;
  std::u32string_view text;
  bool repeats;
};
// Rests that fill the part of a note that sounds on past the start time,
// from the longest down; what is left below the last one is dropped.
constexpr std::array<FillRest, 8> kFillRests = {{
    {.ticks = 384, .text = U"H1", .repeats = true},
    {.ticks = 192, .text = U"H2", .repeats = false},
    {.ticks = 96, .text = U"H4", .repeats = false},
    {.ticks = 48, .text = U"H8", .repeats = false},
    {.ticks = 32, .text = U"H83", .repeats = false},
    {.ticks = 24, .text = U"H16", .repeats = false},
    {.ticks = 16, .text = U"H163", .repeats = false},
    {.ticks = 12, .text = U"H32", .repeats = false},
}};

// "S" ends a note here although the compiler passes over it: the marker
// must be seen outside any note.
bool IsNoteTerminator(char32_t c) {
  return IsNoteLetter(c) || IsCommandInitial(c) || c == U'S';
}

bool LookAheadIs(std::u32string_view text, std::size_t pos,
                 std::u32string_view word) {
  return text.substr(pos + 1).starts_with(word);
}

// Reads text[0, scan_end) as the compiler reads notes, lengths, ties, chords
// and the default length, and reports to `pass`:
//   pass.Other(c, pos): c, at text[pos], was read outside a note and opens
//     none; false stops;
//   pass.Copy(first, last): text[first, last) belongs to the command before;
//   pass.NoteFinished(length, chord_member, letter, end): the note whose
//     text is text[letter, end) is finished.
// Every look-ahead is checked against the end of the text.
template <typename Pass>
void ScanNotes(std::u32string_view text, std::size_t scan_end, Pass& pass) {
  bool note_open = false;
  std::size_t letter = 0;
  bool length_pending = false;
  bool tie_pending = false;
  bool chord_member = false;
  double note_length = 0;
  double tie_base = 0;
  double default_length = kInitialDefaultLength;
  bool default_length_pending = false;

  for (std::size_t pos = 0; pos < scan_end && pos < text.size(); ++pos) {
    const char32_t c = text[pos];
    if (note_open) {
      if (length_pending && IsLengthDigit(c)) {
        note_length = ReadLength(text, &pos);
        tie_base = note_length;
        length_pending = false;
      }
      if (tie_pending) {
        tie_pending = false;
        const double added =
            IsLengthDigit(c) ? ReadLength(text, &pos) : default_length;
        note_length = tie_base + added;
        tie_base = note_length;
      }
      if (c == U'+') {
        tie_pending = true;
        length_pending = false;
      }
      if (c == U'0') chord_member = true;
      if (!IsNoteTerminator(c)) continue;
      pass.NoteFinished(note_length, chord_member, letter, pos);
      note_open = false;
      chord_member = false;
      // The terminator is read again, now outside the note.
    }

    if (IsNoteLetter(c)) {
      note_open = true;
      letter = pos;
      length_pending = true;
      tie_pending = false;
      note_length = tie_base = default_length;
    } else if (!pass.Other(c, pos)) {
      return;
    }
    if (default_length_pending) {
      default_length_pending = false;
      if (IsLengthDigit(c)) {
        const std::size_t first = pos + 1;
        default_length = ReadLength(text, &pos);
        pass.Copy(first, pos + 1);
      } else {
        default_length = kInitialDefaultLength;
      }
      if (c == U'さ') default_length_pending = true;
    }
    if (c == U'長') default_length_pending = true;
    // The rest of these words would otherwise be read as a tie or a note.
    std::size_t skip = 0;
    if (c == U'お' && LookAheadIs(text, pos, U"くた+ぶ")) skip = 4;
    if (c == U'こ' && LookAheadIs(text, pos, U"+Aす")) skip = 3;
    if (skip > 0) {
      pass.Copy(pos + 1, pos + 1 + skip);
      pos += skip;
    }
  }
  // A scan that stops before the end of the text finishes the note it is
  // in there, as the letter of the next one would.
  if (note_open)
    pass.NoteFinished(note_length, chord_member, letter,
                      std::min(scan_end, text.size()));
}

// Adds up the notes before the first "S" (or, measuring up to a place, all
// notes the scan sees), each sum made whole.
class MeasurePass {
 public:
  explicit MeasurePass(bool stop_at_marker = true)
      : stop_at_marker_(stop_at_marker) {}
  bool Other(char32_t c, std::size_t) const {
    return !stop_at_marker_ || c != U'S';
  }
  void Copy(std::size_t, std::size_t) const {}
  void NoteFinished(double length, bool chord_member, std::size_t,
                    std::size_t) {
    if (!chord_member) start_time_ = MakeWhole(start_time_ + length);
  }
  double start_time() const { return start_time_; }

 private:
  const bool stop_at_marker_;
  // Held as a double: whole numbers stay exact far beyond what 32 bits hold,
  // which a long enough run of ties could exceed.
  double start_time_ = 0;
};

// Rewrites one part from the start time on. The rests that fill a note
// come from its letter.
template <typename Origins>
class CutPass {
 public:
  // At most `max_fill` characters of rests fill the note that sounds on
  // past the start time.
  CutPass(std::u32string_view text, const Origins& at, double start_time,
          std::size_t max_fill)
      : text_(text), at_(at), remaining_(start_time), max_fill_(max_fill) {}

  // Whether the rests could not fill all of that note, and the place of
  // that note.
  bool fill_cut_short() const { return fill_cut_short_; }
  std::uint32_t fill_cut_at() const { return fill_cut_at_; }

  bool Other(char32_t c, std::size_t pos) {
    // A gap before the cut would still shift the kept notes; its bar mark
    // keeps the place without the time.
    out_.push_back(!cut_done_ && c == U'間' ? U'|' : c);
    out_at_.push_back(at_[pos]);
    return true;
  }
  void Copy(std::size_t first, std::size_t last) {
    out_.append(text_.substr(first, last - first));
    out_at_.AppendRange(at_, first, last);
  }
  void NoteFinished(double length, bool chord_member, std::size_t letter,
                    std::size_t end) {
    if (!cut_done_) {
      const double counted = chord_member ? 0 : length;
      // A note reached with no time left starts exactly at the start time:
      // the cut falls before it and it is kept whole. Otherwise a marker
      // before the first note would silence every part's first note.
      if (remaining_ > 0) {
        if (remaining_ > counted) {
          remaining_ = MakeWhole(remaining_ - counted);
          return;
        }
        cut_done_ = true;
        AppendFillRests(counted - remaining_, letter);
        return;
      }
      cut_done_ = true;
    }
    out_.append(text_.substr(letter, end - letter));
    out_at_.AppendRange(at_, letter, end);
  }

  void Finish(std::u32string& text, Origins& at) {
    const std::size_t kept =
        out_.size() > kDroppedEnd ? out_.size() - kDroppedEnd : 0;
    out_.resize(kept);
    out_at_.resize(kept);
    out_.append(kPartTail);
    out_at_.Append(kPartTail.size(), Trace{});
    text = std::move(out_);
    at = std::move(out_at_);
  }

 private:
  void AppendFillRests(double remainder, std::size_t letter) {
    std::size_t filled = 0;
    for (const FillRest& rest : kFillRests) {
      do {
        if (remainder < rest.ticks) break;
        filled += rest.text.size();
        if (filled > max_fill_) {
          fill_cut_short_ = true;
          fill_cut_at_ = at_.Source(letter);
          return;
        }
        out_.append(rest.text);
        out_at_.Append(rest.text.size(), at_[letter]);
        remainder -= rest.ticks;
      } while (rest.repeats);
    }
  }

  std::u32string_view text_;
  const Origins& at_;
  double remaining_;
  bool cut_done_ = false;
  std::u32string out_;
  Origins out_at_;
  const std::size_t max_fill_;
  bool fill_cut_short_ = false;
  std::uint32_t fill_cut_at_ = kNoSource;
};

// Cuts every part at `start_time`.
template <typename Origins>
void CutAt(double start_time, PartTable& parts, OriginTable<Origins>& at,
           ExpansionBudget& budget, StageLog& log) {
  for (int slot = kFirstCutSlot; slot <= kLastCutSlot; ++slot) {
    std::u32string& text = parts[slot];
    if (text.empty()) continue;
    const std::size_t length = text.size();
    // Padded in place: a padded copy would hold a third text in memory.
    text.append(kCutPadding);
    at[slot].Append(kCutPadding.size(), Trace{});
    // A note tied on for a whole part takes three characters of rests
    // for each of its ties: that growth is paid from the budget.
    CutPass<Origins> cut(text, at[slot], start_time, budget.left());
    ScanNotes(text, length + 1, cut);
    cut.Finish(text, at[slot]);
    budget.Charge(length, text.size());
    if (cut.fill_cut_short())
      log.notes.push_back({StageEvent::kStartCut, cut.fill_cut_at(), double(slot)});
  }
}

}  // namespace

template <typename Origins>
void StartFromMarker(PartTable& parts, OriginTable<Origins>& at,
                     int marked_slot, ExpansionBudget& budget, StageLog& log) {
  if (marked_slot < kFirstCutSlot || marked_slot > kLastCutSlot) return;
  MeasurePass measure;
  ScanNotes(parts[marked_slot], parts[marked_slot].size(), measure);
  CutAt(measure.start_time(), parts, at, budget, log);
}
template void StartFromMarker(PartTable&, OriginTable<NoOrigins>&, int,
                              ExpansionBudget&, StageLog&);
template void StartFromMarker(PartTable&, OriginTable<CharOrigins>&, int,
                              ExpansionBudget&, StageLog&);

template <typename Origins>
void StartBeforeNote(PartTable& parts, OriginTable<Origins>& at, int slot,
                     std::size_t letter, ExpansionBudget& budget,
                     StageLog& log) {
  // Past the last note nothing is left to play.
  double start_time = std::numeric_limits<double>::infinity();
  if (slot >= kFirstCutSlot && slot <= kLastCutSlot) {
    MeasurePass measure(/*stop_at_marker=*/false);
    ScanNotes(parts[slot], letter, measure);
    start_time = measure.start_time();
  }
  CutAt(start_time, parts, at, budget, log);
}
template void StartBeforeNote(PartTable&, OriginTable<NoOrigins>&, int,
                              std::size_t, ExpansionBudget&, StageLog&);
template void StartBeforeNote(PartTable&, OriginTable<CharOrigins>&, int,
                              std::size_t, ExpansionBudget&, StageLog&);

std::vector<int> StartFromMarker(PartTable& parts, int marked_slot,
                                 ExpansionBudget& budget) {
  OriginTable<NoOrigins> at;
  StageLog log;
  StartFromMarker(parts, at, marked_slot, budget, log);
  return log.Slots(StageEvent::kStartCut);
}

std::vector<int> StartFromMarker(PartTable& parts, int marked_slot) {
  ExpansionBudget budget;
  return StartFromMarker(parts, marked_slot, budget);
}

void StartLocator::OnNote(int slot, const HeardNote& note) {
  const Trace trace = ranges_.TraceOf(slot, note.letter);
  std::uint32_t begin = trace.recall;
  std::uint32_t end = begin + 1;
  if (trace.recall == kNoSource) {
    begin = trace.source;
    if (begin == kNoSource) return;  // the part tail's rest
    end = ranges_.End(trace, ranges_.TraceOf(slot, note.last));
  }
  if (begin <= place_ && place_ < end) {
    if (holding_.slot == 0) holding_ = {slot, note.letter, begin};
  } else if (begin > place_ && (next_.slot == 0 || begin < next_.begin)) {
    next_ = {slot, note.letter, begin};
  }
}

}  // namespace gakufu

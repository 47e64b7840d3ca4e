// The text stages written plainly, each character carrying its trace: a
// character at a time wherever a stage decides something, whole runs only
// where text passes through unchanged. Slow next to the ordinary stages,
// and meant to be: what they do should be plain to see.
#include "check/traced_stages.h"

#include <algorithm>
#include <span>
#include <utility>

#include "convert/conversion.h"
#include "prep/rhythm_part.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/rewrite_names.h"
#include "score/score_reader.h"

namespace gakufu::check {
namespace {

constexpr std::u32string_view kSkipStart = U"ここかA読まない";
constexpr std::u32string_view kSkipEnd = U"ここまで";
constexpr std::u32string_view kPartWord = U"ぱ+と";
constexpr std::size_t kPartNumberWidth = 4;

// How many characters of `window` the lenient number reading takes: blanks,
// a sign, digits with one decimal point and an exponent, or &H and &O
// numbers. Only used to tell what a part line drops after its number.
std::size_t NumberLength(std::u32string_view window) {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) -> char32_t {
    return k < window.size() ? window[k] : U'\0';
  };
  const auto digits = [&](auto accept) {
    const std::size_t first = i;
    while (accept(at(i))) ++i;
    return i - first;
  };
  const auto decimal = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  while (at(i) == U' ' || at(i) == U'\t' || at(i) == U'\n') ++i;
  if (at(i) == U'&' && (at(i + 1) == U'H' || at(i + 1) == U'O')) {
    const bool hex = at(i + 1) == U'H';
    i += 2;
    digits([&](char32_t c) {
      return hex ? decimal(c) || (c >= U'A' && c <= U'F')
                 : c >= U'0' && c <= U'7';
    });
    return i;
  }
  if (at(i) == U'+' || at(i) == U'-') ++i;
  std::size_t count = digits(decimal);
  if (at(i) == U'.') {
    ++i;
    count += digits(decimal);
  }
  if (count == 0) return 0;
  const std::size_t mantissa_end = i;
  // "D" is written "~D" by the reader, so only "E" can mark an exponent.
  if (at(i) == U'~' && at(i + 1) == U'E') {
    i += 2;
    if (at(i) == U'+' || at(i) == U'-') ++i;
    if (digits(decimal) == 0) i = mantissa_end;
  }
  return i;
}

// Characters that a writer may put anywhere for layout: everything but
// letters, kana, kanji and digits (so bar lines, punctuation, brackets,
// tabs and symbols).
bool IsLayout(char32_t c) {
  return !(c >= U'0' && c <= U'9') && !IsWordCharacter(c);
}

class Reader {
 public:
  Reader(std::u32string_view score, StageLog& log) : score_(score), log_(log) {}

  TracedParts Run() {
    std::size_t pos = 0;
    while (pos < score_.size()) {
      const std::size_t start = pos;
      const std::u32string_view line = NextLine(score_, &pos);
      ReadLine(line, static_cast<std::uint32_t>(start));
    }
    if (in_comment_)
      log_.notes.push_back({StageEvent::kUnclosedComment, comment_opened_});
    if (in_skip_region_)
      log_.notes.push_back({StageEvent::kUnclosedSkipRegion, skip_opened_});
    return std::move(parts_);
  }

 private:
  // The line is folded straight onto the end of the current part and taken
  // back off when it turns out to be a marker or a part switch.
  void ReadLine(std::u32string_view line, std::uint32_t first) {
    TracedText& part = parts_[current_part_];
    const std::size_t start = part.size();
    // No character folds into more than two: room for that much is made
    // first and trimmed to what was written.
    part.text.resize(start + 2 * line.size());
    part.at.resize(start + 2 * line.size());
    char32_t* text = part.text.data() + start;
    std::uint32_t* at = part.at.sources() + start;
    std::size_t n = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto source = static_cast<std::uint32_t>(first + i);
      const char32_t c = FoldCharacter(line[i]);
      if (in_comment_) {
        if (c == U')') {
          in_comment_ = false;
          text[n] = c;
          at[n++] = source;
        }
        continue;
      }
      if (c == kFoldDropped) continue;
      if (c == U'(') {
        in_comment_ = true;
        comment_opened_ = source;
        continue;
      }
      if (c == U'D' || c == U'E') {
        text[n] = U'~';
        at[n++] = source;
      }
      text[n] = c;
      at[n++] = source;
    }
    part.Resize(start + n);
    const std::u32string_view folded =
        std::u32string_view(part.text).substr(start);
    if (folded.starts_with(kSkipStart) && !in_skip_region_) {
      in_skip_region_ = true;
      skip_opened_ = part.at.Source(start);
    }
    if (folded.starts_with(kSkipEnd)) {
      in_skip_region_ = false;
      part.Resize(start);
      return;
    }
    if (in_skip_region_) {
      part.Resize(start);
      return;
    }
    if (folded.starts_with(kPartWord)) {
      line_.Resize(0);
      line_.AppendRange(part, start, part.size());
      part.Resize(start);
      SwitchPart(line_);
    }
  }

  void SwitchPart(const TracedText& line) {
    const std::u32string_view after =
        std::u32string_view(line.text).substr(kPartWord.size());
    const std::u32string_view window = after.substr(
        0, std::min(kPartNumberWidth, after.size()));
    const double n = LeadingNumber(window);
    const std::size_t dropped = kPartWord.size() + NumberLength(window);
    for (std::size_t i = dropped; i < line.size(); ++i) {
      if (IsLayout(line.text[i])) continue;
      log_.notes.push_back({StageEvent::kPartLineText, line.at.Source(i)});
      break;
    }
    const double slot = n > 16 ? 0 : n;
    if (slot >= 0) {
      current_part_ = static_cast<int>(MakeWhole(slot));
      if (current_part_ == 0)
        log_.notes.push_back({StageEvent::kPartNotPlayed, line.at.Source(0), n});
    }
  }

  std::u32string_view score_;
  StageLog& log_;
  TracedParts parts_;
  TracedText line_;  // a part switch's line
  int current_part_ = 1;
  bool in_skip_region_ = false;
  bool in_comment_ = false;
  std::uint32_t comment_opened_ = kNoSource;
  std::uint32_t skip_opened_ = kNoSource;
};

// Room a stage's new text keeps for what later stages append (the bar
// marks, the part tail), so that they do not copy the whole text again.
constexpr std::size_t kTailRoom = 64;

// The rows of a name table by the first character of their name (every
// name begins below U+10000), each group in the order of `Before`: most
// characters begin no name, and are turned away by one look-up.
template <typename Row, std::u32string_view Row::*kName>
class ByFirstCharacter {
 public:
  template <typename Before>
  ByFirstCharacter(std::span<const Row> table, Before before)
      : group_of_(0x10000, 0) {
    groups_.emplace_back();  // group 0: no name
    for (const Row& row : table) {
      std::uint16_t& group = group_of_[(row.*kName)[0]];
      if (group == 0) {
        group = static_cast<std::uint16_t>(groups_.size());
        groups_.emplace_back();
      }
      groups_[group].push_back(&row);
    }
    for (auto& rows : groups_) std::stable_sort(rows.begin(), rows.end(), before);
  }

  bool MayBegin(char32_t c) const { return c < 0x10000 && group_of_[c] != 0; }

  // The first row in its group whose name is spelled at `pos`.
  const Row* At(std::u32string_view text, std::size_t pos) const {
    if (!MayBegin(text[pos])) return nullptr;
    for (const Row* row : groups_[group_of_[text[pos]]])
      if (text.substr(pos).starts_with(row->*kName)) return row;
    return nullptr;
  }

 private:
  std::vector<std::uint16_t> group_of_;
  std::vector<std::vector<const Row*>> groups_;
};

// Names to rewrite, longest first: the longest name spelled is rewritten.
const ByFirstCharacter<NameRewrite, &NameRewrite::key>& Names() {
  static const ByFirstCharacter<NameRewrite, &NameRewrite::key> names(
      NameRewriteTable(), [](const NameRewrite* a, const NameRewrite* b) {
        return a->key.size() > b->key.size();
      });
  return names;
}

// Drum names in table order: the first one spelled is the drum.
const ByFirstCharacter<DrumName, &DrumName::name>& Drums() {
  static const ByFirstCharacter<DrumName, &DrumName::name> drums(
      DrumNameTable(), [](const DrumName*, const DrumName*) { return false; });
  return drums;
}

struct DrumConversion {
  bool converted = false;  // a name became a note
  // Where the conversion stopped at the limit, or kNotCut.
  std::size_t cut_at = kNotCut;
  static constexpr std::size_t kNotCut = static_cast<std::size_t>(-1);
};

// One conversion of the drum names of a whole text, stopped at the name
// whose note would make the text longer than `max_length` (the rest stays
// as it is).
DrumConversion ConvertDrums(TracedText& text, std::size_t max_length) {
  TracedText out;
  out.Reserve(text.size() + text.size() / 2 + kTailRoom);
  int octave = kStartOctave;
  DrumConversion result;
  const auto& drums = Drums();
  for (std::size_t pos = 0; pos < text.size();) {
    const DrumName* drum = drums.At(text.text, pos);
    if (drum == nullptr) {
      // Copied up to the next character that may begin a name.
      std::size_t next = pos + 1;
      while (next < text.size() && !drums.MayBegin(text.text[next])) ++next;
      out.AppendRange(text, pos, next);
      pos = next;
      continue;
    }
    const Trace trace = text.at[pos];
    const std::size_t note_length =
        drum->note.size() + (drum->octave != octave ? 3 : 0);
    const std::size_t rest = text.size() - pos - drum->name.size();
    if (out.size() + note_length + rest > max_length) {
      result.cut_at = pos;
      out.AppendRange(text, pos, text.size());
      break;
    }
    if (drum->octave != octave) {
      out.Append(U"おく", trace);
      out.Push(static_cast<char32_t>(U'0' + drum->octave), trace);
      octave = drum->octave;
    }
    out.Append(drum->note, trace);
    pos += drum->name.size();
    result.converted = true;
  }
  text = std::move(out);
  return result;
}

constexpr std::u32string_view kRhythmWord = U"りずむ";

constexpr int kIdle = 0;
constexpr int kReadingHeader = 100;
constexpr int kPhraseLimit = 65;
constexpr std::size_t kHeaderLimit = 5;

class PhraseScanner {
 public:
  PhraseScanner(ExpansionBudget& budget, StageLog& log)
      : budget_(budget), longest_insert_(budget.left()), log_(log) {}

  // Returns the marked part: the highest that scanned an "S".
  int Run(TracedParts& parts) {
    for (int slot = 0; slot < kSlotCount; ++slot)
      if (!parts[slot].empty()) ScanPart(parts[slot], slot);
    // The first "S" scanned in the marked part is the marker; every other
    // one has no effect.
    bool marker_found = false;
    for (const auto& [slot, source] : markers_) {
      if (start_slot_ != 0 && slot == start_slot_ && !marker_found) {
        marker_found = true;
        marker_source_ = source;
      }
    }
    for (const auto& [slot, source] : markers_) {
      if (source == marker_source_) continue;
      log_.notes.push_back({StageEvent::kMarkerWithoutEffect, source});
    }
    return start_slot_;
  }

 private:
  struct Pending {
    int phrase;  // or -1: the part's own text
    std::size_t next;
    std::size_t end;
    std::uint32_t recall;
  };

  void ScanPart(TracedText& text, int slot) {
    state_ = kIdle;
    // Without a "*" nothing is recorded or recalled: only markers count.
    if (text.text.find(U'*') == std::u32string::npos) {
      for (std::size_t pos = text.text.find(U'S'); pos != std::u32string::npos;
           pos = text.text.find(U'S', pos + 1)) {
        markers_.emplace_back(slot, text.at.Source(pos));
        if (slot != 0) start_slot_ = slot;
      }
      text.Append(kPartTail, {});
      return;
    }
    TracedText own = std::move(text);
    own.Append(kPartTail.substr(0, kTailRestLength), {});
    const std::size_t initial_length =
        own.size() + kPartTail.size() - kTailRestLength;
    const std::size_t max_length = budget_.LimitFor(initial_length);
    std::size_t length = initial_length;
    bool cut_short = false;
    TracedText out;
    // Recalls mostly lengthen the part: room for twice it is only address
    // space until it is written, and spares copying it as it grows.
    out.Reserve(std::min(2 * length, max_length) + kTailRoom);
    std::vector<Pending> pending = {{-1, 0, own.size(), kNoSource}};
    while (!pending.empty()) {
      Pending& top = pending.back();
      if (top.next == top.end) {
        pending.pop_back();
        continue;
      }
      const TracedText& source = top.phrase < 0 ? own : phrases_[top.phrase];
      // A run of characters that only passes through (and into the phrase
      // being recorded) is taken whole.
      const std::size_t run_end = RunEnd(source.text, top.next, top.end);
      if (run_end > top.next) {
        out.AppendRecalled(source, top.next, run_end, top.recall);
        if (state_ != kIdle) Record(source, top.next, run_end, top.recall);
        top.next = run_end;
        continue;
      }
      const char32_t c = source.text[top.next];
      Trace trace = source.at[top.next];
      if (top.recall != kNoSource) trace.recall = top.recall;
      ++top.next;
      out.Push(c, trace);
      if (c == U'S') {
        markers_.emplace_back(slot, trace.source);
        if (slot != 0) start_slot_ = slot;
      }
      if (state_ == kIdle && c != U'*') continue;
      const int recalled = Step(c, trace);
      if (recalled == kIdle) continue;
      log_.recalls.push_back(trace.source);
      if (!has_notes_[recalled])
        log_.notes.push_back(
            {StageEvent::kPhraseNotRecorded, trace.source, double(recalled)});
      const std::size_t size = phrases_[recalled].size();
      if (cut_short || size > max_length || length > max_length - size) {
        if (!cut_short)
          log_.notes.push_back({StageEvent::kPhraseCut, trace.source, double(slot)});
        cut_short = true;
        continue;
      }
      length += size;
      if (top.next == top.end) pending.pop_back();
      // Through nested recalls, the outermost one is kept: it is the one in
      // the part's own text, where the notes are heard.
      const std::uint32_t outer =
          trace.recall != kNoSource ? trace.recall : trace.source;
      pending.push_back({recalled, 0, size, outer});
    }
    if (state_ == kReadingHeader)
      log_.notes.push_back({StageEvent::kPhraseHeaderAbandoned, header_star_});
    out.Append(kPartTail.substr(kTailRestLength), {});
    text = std::move(out);
    budget_.Charge(initial_length, length);
  }

  // Where the characters from `first` stop passing through unseen: at
  // the next "*" (or "S") outside a phrase, the next character that ends
  // a phrase or recalls one inside it; a header is read a character at a
  // time.
  std::size_t RunEnd(std::u32string_view text, std::size_t first,
                     std::size_t last) const {
    if (state_ == kReadingHeader) return first;
    const std::u32string_view stops = state_ == kIdle ? U"*S" : U"同]*|S";
    return std::min(text.substr(0, last).find_first_of(stops, first), last);
  }

  // The characters `first` to `last` of `source` into the phrase being
  // recorded, as far as it may grow.
  void Record(const TracedText& source, std::size_t first, std::size_t last,
              std::uint32_t recall) {
    TracedText& phrase = phrases_[state_];
    if (phrase.size() <= longest_insert_) {
      const std::size_t room = longest_insert_ + 1 - phrase.size();
      last = first + std::min(room, last - first);
      if (&phrase == &source) {
        // A phrase read while it records itself: the run is taken out
        // first, as the phrase may move as it grows.
        TracedText run;
        run.AppendRecalled(source, first, last, recall);
        phrase.AppendRange(run, 0, run.size());
      } else {
        phrase.AppendRecalled(source, first, last, recall);
      }
    }
    has_notes_[state_] = true;
  }

  // One recorder step; returns the phrase a recall inserts, or kIdle.
  int Step(char32_t c, Trace trace) {
    if (state_ == kIdle || state_ == kReadingHeader) {
      if (c == U'*') {
        state_ = kReadingHeader;
        header_star_ = trace.source;
      } else {
        header_.push_back(c);
      }
      const double value = c == U':' ? LeadingNumber(header_) : 0;
      if (value > 0 && value < kPhraseLimit) {
        const int n = static_cast<int>(MakeWhole(value));
        state_ = n >= 1 && n < kPhraseLimit ? n : kIdle;
        header_.clear();
      }
      if (header_.size() > kHeaderLimit) {
        state_ = kIdle;
        header_.clear();
        log_.notes.push_back({StageEvent::kPhraseHeaderAbandoned, header_star_});
      }
      return kIdle;
    }
    const int phrase = state_;
    // A phrase longer than any recall could insert is no use.
    if (phrases_[phrase].size() <= longest_insert_)
      phrases_[phrase].Push(c, trace);
    if (c == U'同') {
      state_ = kIdle;
      return phrase;
    }
    has_notes_[phrase] = true;
    if (c == U']' || c == U'*' || c == U'|') state_ = kIdle;
    return kIdle;
  }

  ExpansionBudget& budget_;
  const std::size_t longest_insert_;
  StageLog& log_;
  std::array<TracedText, kPhraseLimit> phrases_;
  // Whether a phrase holds more than the "同" of recalls.
  std::array<bool, kPhraseLimit> has_notes_{};
  std::u32string header_;  // kept from one part to the next, as it is
  std::uint32_t header_star_ = kNoSource;
  int state_ = kIdle;
  int start_slot_ = 0;
  std::uint32_t marker_source_ = kNoSource;
  std::vector<std::pair<int, std::uint32_t>> markers_;
};

// The start marker's note scan, as the compiler reads notes; `cut` is null
// while the start time is measured.
struct CutState {
  const TracedText* text = nullptr;
  double remaining = 0;
  std::size_t max_fill = 0;  // characters of fill rests the budget allows
  std::size_t fill_cut_at = kNoCut;  // the note whose fill was cut short
  static constexpr std::size_t kNoCut = static_cast<std::size_t>(-1);
  bool done = false;
  TracedText out;
};

constexpr struct {
  double ticks;
  std::u32string_view text;
} kFillRests[] = {{384, U"H1"}, {192, U"H2"}, {96, U"H4"},   {48, U"H8"},
                  {32, U"H83"}, {24, U"H16"}, {16, U"H163"}, {12, U"H32"}};

double ScanNotes(std::u32string_view text, std::size_t scan_end,
                 CutState* cut) {
  const auto terminator = [](char32_t c) {
    return IsNoteLetter(c) || IsCommandInitial(c) || c == U'S';
  };
  double start_time = 0;
  bool note_open = false;
  std::size_t letter = 0;
  bool length_pending = false;
  bool tie_pending = false;
  bool chord = false;
  double note_length = 0;
  double tie_base = 0;
  double default_length = kInitialDefaultLength;
  bool default_pending = false;
  for (std::size_t pos = 0; pos < scan_end && pos < text.size(); ++pos) {
    const char32_t c = text[pos];
    if (note_open) {
      if (length_pending && IsLengthDigit(c)) {
        note_length = tie_base = ReadLength(text, &pos);
        length_pending = false;
      }
      if (tie_pending) {
        tie_pending = false;
        note_length =
            tie_base + (IsLengthDigit(c) ? ReadLength(text, &pos) : default_length);
        tie_base = note_length;
      }
      if (c == U'+') {
        tie_pending = true;
        length_pending = false;
      }
      if (c == U'0') chord = true;
      if (!terminator(c)) continue;
      // The note is finished.
      if (cut == nullptr) {
        if (!chord) start_time = MakeWhole(start_time + note_length);
      } else if (cut->done) {
        cut->out.AppendRange(*cut->text, letter, pos);
      } else if (cut->remaining > 0) {
        const double counted = chord ? 0 : note_length;
        if (cut->remaining > counted) {
          cut->remaining = MakeWhole(cut->remaining - counted);
        } else {
          cut->done = true;
          double rest = counted - cut->remaining;
          std::size_t filled = 0;
          for (const auto& fill : kFillRests) {
            const bool repeats = fill.ticks == kFillRests[0].ticks;
            while (rest >= fill.ticks && cut->fill_cut_at == CutState::kNoCut) {
              filled += fill.text.size();
              if (filled > cut->max_fill) {
                cut->fill_cut_at = letter;
                break;
              }
              cut->out.Append(fill.text, cut->text->at[letter]);
              rest -= fill.ticks;
              if (!repeats) break;
            }
          }
        }
      } else {
        // No time left: the note starts at the start time and stays.
        cut->done = true;
        cut->out.AppendRange(*cut->text, letter, pos);
      }
      note_open = false;
      chord = false;
    }
    if (IsNoteLetter(c)) {
      note_open = true;
      letter = pos;
      length_pending = true;
      tie_pending = false;
      note_length = tie_base = default_length;
    } else if (cut == nullptr) {
      if (c == U'S') return start_time;
    } else {
      const Trace trace = cut->text->at[pos];
      cut->out.Push(!cut->done && c == U'間' ? U'|' : c, trace);
    }
    if (default_pending) {
      default_pending = false;
      if (IsLengthDigit(c)) {
        const std::size_t first = pos + 1;
        default_length = ReadLength(text, &pos);
        if (cut != nullptr) cut->out.AppendRange(*cut->text, first, pos + 1);
      } else {
        default_length = kInitialDefaultLength;
      }
      if (c == U'さ') default_pending = true;
    }
    if (c == U'長') default_pending = true;
    std::size_t skip = 0;
    if (c == U'お' && text.substr(pos + 1).starts_with(U"くた+ぶ")) skip = 4;
    if (c == U'こ' && text.substr(pos + 1).starts_with(U"+Aす")) skip = 3;
    if (skip > 0) {
      if (cut != nullptr) cut->out.AppendRange(*cut->text, pos + 1, pos + 1 + skip);
      pos += skip;
    }
  }
  return start_time;
}

}  // namespace

TracedParts TraceReadScore(std::u32string_view score, StageLog& log) {
  return Reader(score, log).Run();
}

void TraceRewriteNames(TracedParts& parts, ExpansionBudget& budget,
                       StageLog& log) {
  for (int slot = 1; slot < kSlotCount; ++slot) {
    TracedText& text = parts[slot];
    if (text.empty()) continue;
    const std::size_t before = text.size();
    const std::size_t max_length = budget.LimitFor(before);
    // Text between names is copied in runs; a part without names is left
    // as it is.
    TracedText out;
    bool replaced = false;
    std::size_t copied = 0;
    std::size_t projected = text.size();
    const auto& names = Names();
    for (std::size_t pos = 0; pos < text.size();) {
      const NameRewrite* name = names.At(text.text, pos);
      if (name == nullptr) {
        ++pos;
        continue;
      }
      if (name->replacement.size() > name->key.size()) {
        const std::size_t growth = name->replacement.size() - name->key.size();
        if (projected + growth > max_length) {
          log.notes.push_back(
              {StageEvent::kRewriteCut, text.at.Source(pos), double(slot)});
          break;
        }
        projected += growth;
      } else {
        projected -= name->key.size() - name->replacement.size();
      }
      // Chord names mostly lengthen: room for twice the text is only
      // address space until it is written, and spares copying it as it grows.
      if (!replaced) out.Reserve(2 * text.size() + kTailRoom);
      replaced = true;
      out.AppendRange(text, copied, pos);
      out.Append(name->replacement, text.at[pos]);
      pos += name->key.size();
      copied = pos;
    }
    if (!replaced) continue;
    out.AppendRange(text, copied, text.size());
    text = std::move(out);
    budget.Charge(before, text.size());
  }
}

void TracePrepareRhythmParts(TracedParts& parts, ExpansionBudget& budget,
                             StageLog& log) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    TracedText& text = parts[slot];
    if (text.empty()) continue;
    const std::size_t before = text.size();
    const std::size_t max_length = budget.LimitFor(before);
    std::size_t cut_at = DrumConversion::kNotCut;
    if (slot == kRhythmSlot) {
      cut_at = ConvertDrums(text, max_length).cut_at;
    } else {
      // Each rhythm word met converts the whole text again; the scan goes
      // on one place after the word, in the new text. A conversion that
      // changes nothing leaves every later one nothing to change.
      std::size_t word = text.text.find(kRhythmWord);
      while (word != std::u32string::npos) {
        const DrumConversion conversion = ConvertDrums(text, max_length);
        cut_at = conversion.cut_at;
        if (!conversion.converted || cut_at != DrumConversion::kNotCut) break;
        word = text.text.find(kRhythmWord, word + 1);
      }
    }
    if (cut_at != DrumConversion::kNotCut)
      log.notes.push_back(
          {StageEvent::kDrumCut, text.at.Source(cut_at), double(slot)});
    budget.Charge(before, text.size());
    text.Append(U"||||||||||", {});
  }
}

int TraceScanPhrases(TracedParts& parts, ExpansionBudget& budget,
                     StageLog& log) {
  return PhraseScanner(budget, log).Run(parts);
}

void TraceStartFromMarker(TracedParts& parts, int marked_slot,
                          ExpansionBudget& budget, StageLog& log) {
  if (marked_slot < 1 || marked_slot >= kSlotCount) return;
  const double start_time = ScanNotes(parts[marked_slot].text,
                                      parts[marked_slot].size(), nullptr);
  for (int slot = 1; slot < kSlotCount; ++slot) {
    TracedText& text = parts[slot];
    if (text.empty()) continue;
    const std::size_t length = text.size();
    text.Append(U"|XXXXXX", {});
    CutState cut;
    cut.text = &text;
    cut.remaining = start_time;
    cut.max_fill = budget.left();
    ScanNotes(text.text, length + 1, &cut);
    if (cut.fill_cut_at != CutState::kNoCut)
      log.notes.push_back({StageEvent::kStartCut,
                           text.at.Source(cut.fill_cut_at), double(slot)});
    const std::size_t kept = cut.out.size();
    cut.out.Resize(kept > kTailLookahead ? kept - kTailLookahead : 0);
    cut.out.Append(kPartTail, {});
    text = std::move(cut.out);
    budget.Charge(length, text.size());
  }
}

TracedConversion TraceStages(std::u32string_view score, bool rewrite_names,
                             std::size_t expansion_budget) {
  TracedConversion result;
  result.parts = TraceReadScore(score, result.log);
  for (int slot = 1; slot < kSlotCount; ++slot)
    if (!result.parts[slot].empty()) ++result.track_count;
  if (result.track_count == 0) return result;
  ExpansionBudget budget(expansion_budget);
  const auto notices = [&](StageEvent event, std::string (*notice)(int)) {
    for (const StageNote& note : result.log.notes)
      if (note.event == event)
        result.notices.push_back(notice(static_cast<int>(note.number)));
  };
  if (rewrite_names) {
    TraceRewriteNames(result.parts, budget, result.log);
    notices(StageEvent::kRewriteCut, RewriteCutNotice);
  }
  TracePrepareRhythmParts(result.parts, budget, result.log);
  notices(StageEvent::kDrumCut, DrumCutNotice);
  const int marked = TraceScanPhrases(result.parts, budget, result.log);
  notices(StageEvent::kPhraseCut, PhraseCutNotice);
  if (marked != 0) {
    TraceStartFromMarker(result.parts, marked, budget, result.log);
    notices(StageEvent::kStartCut, StartCutNotice);
  }
  return result;
}

}  // namespace gakufu::check

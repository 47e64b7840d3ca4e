// The sheet-music reading of a score: the conversion's stages with the
// origin of every character kept, and the track compiler with an observer
// that gathers each note's written length, pitch and place, the bar lines
// and the commands a reader of music needs.
#include "sheet/sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "convert/traced_score.h"
#include "midi/part_commands.h"
#include "midi/track_compiler.h"
#include "score/decoding.h"
#include "score/notation.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

std::int64_t Units(double ticks) {
  return static_cast<std::int64_t>(std::llround(ticks * kSheetUnitsPerTick));
}

// The letters' names in sharps and in flats, by semitone above C, for a
// key the written letter cannot name.
constexpr std::array<char, 12> kSharpSteps = {'C', 'C', 'D', 'D', 'E', 'F',
                                              'F', 'G', 'G', 'A', 'A', 'B'};
constexpr std::array<char, 12> kFlatSteps = {'C', 'D', 'D', 'E', 'E', 'F',
                                             'G', 'G', 'A', 'A', 'B', 'B'};

// The semitone of a step's natural note above C.
int NaturalSemitone(char step) {
  return compiler::kScaleTable[static_cast<std::size_t>(step - 'A')];
}

// Spells `key` with the written `letter` when it lies within a sharp or a
// flat of it (so 調性13's "A" is A flat); else, as after a transposing
// 調性, by the key alone, in flats when the score wrote a flat.
SheetPitch Spell(int key, char32_t letter, int accidental) {
  SheetPitch pitch;
  pitch.key = static_cast<std::uint8_t>(key);
  if (letter >= U'A' && letter <= U'G') {
    const char step = static_cast<char>(letter);
    const int natural = NaturalSemitone(step);
    const int octave = (key - natural + 6) / 12 - 1;
    const int alter = key - natural - 12 * (octave + 1);
    if (alter >= -1 && alter <= 1) {
      pitch.step = step;
      pitch.alter = static_cast<std::int8_t>(alter);
      pitch.octave = static_cast<std::int8_t>(octave);
      return pitch;
    }
  }
  const int semitone = key % 12;
  pitch.step = accidental < 0 ? kFlatSteps[semitone] : kSharpSteps[semitone];
  pitch.alter = static_cast<std::int8_t>(semitone - NaturalSemitone(pitch.step));
  pitch.octave = static_cast<std::int8_t>(key / 12 - 1);
  return pitch;
}

class SheetReading final : public CompilerObserver {
 public:
  SheetReading(const PartTable& parts, SourceRanges& ranges, Sheet& sheet)
      : parts_(parts), ranges_(ranges), score_(ranges.score()),
        positions_(score_), sheet_(sheet) {}

  void OnLength(int slot, double ticks) override {
    Enter(slot);
    pieces_.push_back(Units(ticks));
  }

  void OnNote(int slot, const HeardNote& note) override {
    SheetPart& part = Enter(slot);
    std::vector<std::int64_t> pieces;
    pieces.swap(pieces_);
    const std::int64_t length = Units(note.ticks);
    // The part tail's rest is the conversion's own, not the score's; but a
    // chord the score left open sounds for its time, and at octave 0 the
    // rest itself sounds (key 127), as the file has it.
    const double pitch = note.pitch;
    const bool sounds = pitch >= 0 && pitch <= 127;
    if (note.letter >= tail_ && !sounds) {
      if (!group_.pitches.empty()) Close(part, length, {length}, note.velocity);
      return;
    }
    const std::int64_t written =
        std::accumulate(pieces.begin(), pieces.end(), std::int64_t{0});
    // A note that begins with a tie ("C+4") takes the default length first.
    if (written < length) pieces.insert(pieces.begin(), length - written);
    if (written > length) pieces = {length};

    const int key = sounds ? static_cast<int>(WholeOfNonNegative(pitch)) : -1;
    // A key twice in one chord sounds as one and is drawn once (notation
    // programs refuse the second).
    const bool again = std::any_of(group_.pitches.begin(), group_.pitches.end(),
                                   [&](const SheetPitch& p) { return p.key == key; });
    if (sounds && !again) {
      const std::u32string& text = parts_[slot];
      SheetPitch& drawn = group_.pitches.emplace_back(
          Spell(key, text[note.letter], note.accidental));
      const SourceRange range = ranges_.InOrder(slot, note.letter, note.last);
      const Trace first = range.first;
      const std::uint32_t end = range.end;
      positions_.Set(first.source, line_, drawn.at);
      positions_.Set(end, line_, drawn.end);
      if (note.channel == kRhythmSlot && first.source != kNoSource &&
          part.drum_names[drawn.key].empty()) {
        // The drum's name alone, without the length written after it.
        const std::uint32_t word_end = ranges_.End(first, first);
        if (word_end != kNoSource && word_end > first.source + 1)
          part.drum_names[drawn.key] = WordAt(first.source, word_end);
      }
      group_.drum = note.channel == kRhythmSlot;
      // A chord symbol (full-width, Ｃ to Ｂ): its notes all come from it.
      const char32_t written = first.source != kNoSource ? score_[first.source] : U'\0';
      if (!group_.drum && written >= U'Ａ' && written <= U'Ｇ' && group_.chord_symbol.empty()) {
        const std::uint32_t word_end = ranges_.End(first, first);
        if (word_end != kNoSource && word_end > first.source)
          group_.chord_symbol = WordAt(first.source, word_end);
      }
    }
    if (!note.chord) Close(part, length, std::move(pieces), note.velocity);
  }

  void OnCommand(int slot, std::size_t at, std::size_t length, std::size_t,
                 CommandValue value, double n) override {
    SheetPart& part = Enter(slot);
    if (value == CommandValue::kTempo) {
      part.tempi.push_back({time_, n});
    } else if (value == CommandValue::kProgram) {
      // The instrument's name as written: a name that rewriting made into
      // 楽器N spans the whole name in the score.
      std::string name;
      const SourceRange range = ranges_.At(slot, at, at + length - 1);
      const Trace first = range.first;
      const std::uint32_t end = range.end;
      if (first.source != kNoSource && end != kNoSource && end > first.source)
        name = WordAt(first.source, end);
      const int program = static_cast<int>(MakeWhole(n));
      // Written as the command itself, it is named by its number.
      if (name.starts_with("楽器")) name = "楽器" + std::to_string(program);
      part.programs.push_back({time_, program, std::move(name)});
    }
  }
  void OnRefused(int, std::size_t, std::size_t, std::size_t, CommandValue,
                 double) override {}

  void OnPassed(int slot, std::size_t pos) override {
    SheetPart& part = Enter(slot);
    // Only the bar lines of the score: the stages close every part with
    // bar marks of their own.
    if (parts_[slot][pos] == kBarMark && ranges_.Source(slot, pos) != kNoSource)
      part.bars.push_back(time_);
  }

 private:
  static constexpr char32_t kBarMark = U'|';

  // A word of the score as written, from `first` to just before `end`; ""
  // when it runs over a line end (a name cut by a part switch, whose
  // stretch would take in every line between).
  std::string WordAt(std::uint32_t first, std::uint32_t end) const {
    const std::u32string_view word = score_.substr(first, end - first);
    if (word.find_first_of(U"\r\n") != std::u32string_view::npos) return "";
    return EncodeUtf8(word);
  }

  // Ends the chord being gathered (or the single note) with the length of
  // its last note. Chord notes take no time: the group begins where its
  // last note does.
  void Close(SheetPart& part, std::int64_t length,
             std::vector<std::int64_t> pieces, int velocity) {
    group_.onset = time_;
    group_.length = length;
    group_.pieces = std::move(pieces);
    group_.velocity = static_cast<std::uint8_t>(velocity);
    time_ += length;
    part.end = time_;
    part.events.push_back(std::move(group_));
    group_ = {};
  }

  SheetPart& Enter(int slot) {
    if (sheet_.parts.empty() || sheet_.parts.back().slot != slot) {
      sheet_.parts.emplace_back().slot = slot;
      const std::size_t size = parts_[slot].size();
      tail_ = size >= kPartTail.size() ? size - kPartTail.size() : 0;
      time_ = 0;
      group_ = {};
      pieces_.clear();
    }
    return sheet_.parts.back();
  }

  const PartTable& parts_;
  SourceRanges& ranges_;
  std::u32string_view score_;
  Positions positions_;
  Sheet& sheet_;
  std::size_t tail_ = 0;  // where the part tail begins in the part's text
  std::int64_t time_ = 0;
  SheetEvent group_;  // the chord being gathered
  std::vector<std::int64_t> pieces_;  // lengths of the note being read
  std::size_t line_ = 0;
};

}  // namespace

Sheet ReadSheet(std::u32string_view text, const ConversionOptions& options) {
  Sheet sheet;
  TracedScore traced(text, options);
  if (traced.track_count() == 0) return sheet;
  SheetReading reading(traced.parts(), traced.ranges(), sheet);
  std::string midi;
  SmfWriter writer(&midi);
  writer.WriteHeaderChunk(traced.track_count());
  traced.Compile(writer, reading);
  sheet.notices = traced.notices();
  return sheet;
}

}  // namespace gakufu

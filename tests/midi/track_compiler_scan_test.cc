// The note scan of the track compiler and its chord note-off queue against
// a plain character-by-character state machine and a flat list, kept here
// as the reference, over many generated part texts full of the notation
// that a note reads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "midi/part_commands.h"
#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "score/notation.h"
#include "score/part_table.h"
#include "support/test_text.h"

namespace gakufu {
namespace {
namespace reference {

// The chord note-off queue as a flat list: entries in the order in which
// they fall due, each one's time counted from the entry before it, and of
// entries due together the one entered last first. The compiler's queue
// groups them and must write the same.
class NoteOffQueue {
 public:
  bool empty() const { return entries_.empty(); }

  void InsertPendingNoteOff(double ticks, std::uint8_t key) {
    std::size_t i = 0;
    while (i < entries_.size() && ticks > entries_[i].ticks) {
      ticks -= entries_[i].ticks;
      ++i;
    }
    if (i < entries_.size()) entries_[i].ticks -= ticks;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                    Entry{ticks, key});
  }

  double DrainPendingNoteOffs(double span, int channel, SmfWriter& writer) {
    while (!entries_.empty() && span >= entries_.front().ticks) {
      const Entry due = entries_.front();
      entries_.erase(entries_.begin());
      span -= due.ticks;
      writer.AppendDeltaTime(due.ticks);
      writer.AppendEvent(static_cast<std::uint8_t>(kNoteOff + channel - 1),
                         due.key, kNoteOffVelocity);
    }
    if (!entries_.empty()) entries_.front().ticks -= span;
    return span;
  }

 private:
  struct Entry {
    double ticks;
    std::uint8_t key;
  };
  std::vector<Entry> entries_;
};

// The note scan as a plain state machine that looks at one character at a
// time, with the compiler's own commands and events.
class PartCompiler : compiler::PartCommands<NoteOffQueue> {
  static inline NoObserver quiet_;

 public:
  PartCompiler(std::u32string_view text, int slot, BankMode& bank_mode,
               SmfWriter& writer)
      : PartCommands(text, slot, bank_mode, writer, quiet_) {}

  void Run() {
    const std::size_t length_field = writer_.BeginTrackChunk();
    while (pos_ + kTailLookahead < text_.size()) {
      const char32_t c = text_[pos_];
      if (note_open_) {
        // A trigger ends the note and is read again with no note open.
        if (NoteStep(c)) continue;
      } else if (IsNoteLetter(c)) {
        StartNote();
        if (default_length_armed_) pos_ = CommandStep(c, pos_);
      } else if (c >= 0x80 || default_length_armed_) {
        // Every command word starts with a character beyond ASCII.
        pos_ = CommandStep(c, pos_);
      }
      ++pos_;
    }
    writer_.EndTrackChunk(length_field);
  }

 private:
  void StartNote() {
    pitch_ = PitchAt(pos_);
    note_length_ = gate_base_length_ = default_length_;
    length_given_ = false;
    full_length_ = false;
    note_open_ = true;
  }

  // Returns whether c ended the note.
  bool NoteStep(char32_t c) {
    const bool trigger = IsNoteLetter(c) || IsCommandInitial(c);
    if (!length_given_ && IsLengthDigit(c)) {
      note_length_ = ReadLength(text_, &pos_);
      gate_base_length_ = note_length_;
      length_given_ = true;
    }
    if (c == U'0') chord_next_ = true;
    if (c == U'=') full_length_ = true;
    if (tie_pending_) {
      tie_pending_ = false;
      const double added =
          IsLengthDigit(c) ? ReadLength(text_, &pos_) : default_length_;
      note_length_ = gate_base_length_ + added;
      gate_base_length_ = note_length_;
    }
    if (c == U'+') {
      tie_pending_ = true;
      length_given_ = true;
    }
    if (trigger) {
      note_open_ = false;
      EmitNote(pitch_, note_length_, gate_base_length_, chord_next_,
               full_length_);
      chord_next_ = false;
    }
    return trigger;
  }

  std::size_t pos_ = 0;
  bool note_open_ = false;
  bool chord_next_ = false;
  bool tie_pending_ = false;
  bool length_given_ = false;
  bool full_length_ = false;
  double pitch_ = 0;
  double note_length_ = 0;
  double gate_base_length_ = 0;
};

void CompilePart(std::u32string_view text, int slot, BankMode& bank_mode,
                 SmfWriter& writer) {
  PartCompiler(text, slot, bank_mode, writer).Run();
}

}  // namespace reference

// Pieces that part texts are made of, weighted towards what a note reads:
// letters, accidentals, length digits, ties, chord marks and "=", with
// the command words and their numbers in between.
constexpr std::u32string_view kPieces[] = {
    U"A", U"B", U"C", U"~D", U"~E", U"F", U"G", U"H", U"C", U"G", U"H",
    U"#", U"!", U"~", U"0", U"0", U"1", U"2", U"3", U"4", U"5", U"6",
    U"7", U"8", U"9", U"16", U"32", U"165", U"83", U"+", U"+", U"++",
    U"=", U"|", U"||", U")", U"*", U"S", U" ", U".", U"-", U"&H", U"E9",
    U"長", U"長さ", U"さ", U"上", U"下", U"おく", U"おくた+ぶ", U"楽器",
    U"てんぽ", U"音量", U"幅", U"ば", U"ばんく", U"ばんく変更", U"やや強",
    U"やや弱", U"強", U"強強", U"弱", U"弱弱", U"間", U"調性", U"残響",
    U"ぱん", U"こ+Aす", U"りずむ", U"り", U"ず", U"音", U"楽",
};

std::u32string RandomPart(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> count(0, 120);
  std::u32string text;
  for (int n = count(random); n > 0; --n) text += kPieces[piece(random)];
  // Most texts end as every compiled part does; some stop short of the
  // tail, or in the middle of it.
  const int ending = std::uniform_int_distribution<int>(0, 9)(random);
  if (ending < 8) {
    text += kPartTail;
  } else if (ending == 8) {
    text += kPartTail.substr(0, 5);
  }
  return text;
}

// Compiles `parts` one after another into one file, as a run does, so
// that a bank mode flipped in one part reaches the next.
template <typename Compile>
std::string CompileRun(const std::vector<std::u32string>& parts,
                       const std::vector<int>& slots, Compile compile) {
  std::string file;
  SmfWriter writer(&file);
  writer.WriteHeaderChunk(static_cast<int>(parts.size()));
  BankMode bank_mode = BankMode::kMsb;
  for (std::size_t i = 0; i < parts.size(); ++i)
    compile(parts[i], slots[i], bank_mode, writer);
  return file;
}

// The compiler's own CompilePart, with no bound on the file.
void CompileUnbounded(std::u32string_view text, int slot, BankMode& bank_mode,
                      SmfWriter& writer) {
  CompilePart(text, slot, bank_mode, writer);
}

TEST(TrackCompilerScanTest, MatchesTheCharacterByCharacterScan) {
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> slot(1, 16);
  std::uniform_int_distribution<int> part_count(1, 3);
  for (int run = 0; run < 20000; ++run) {
    std::vector<std::u32string> parts;
    std::vector<int> slots;
    for (int n = part_count(random); n > 0; --n) {
      parts.push_back(RandomPart(random));
      slots.push_back(slot(random));
    }
    const std::string expected = CompileRun(parts, slots, reference::CompilePart);
    const std::string actual = CompileRun(parts, slots, CompileUnbounded);
    if (actual != expected) {
      for (const std::u32string& part : parts) ADD_FAILURE() << Utf8(part);
      ASSERT_EQ(Hex(actual), Hex(expected)) << "run " << run;
    }
  }
}

TEST(TrackCompilerScanTest, MatchesOnLongChordsAndTies) {
  // Many chord notes of mixed lengths keep the queue deep, with groups
  // passed, split and joined; long ties take the multi-byte delta-times.
  std::mt19937 random(7);
  constexpr std::u32string_view kChordPieces[] = {
      U"C0", U"~E0", U"G0", U"C40", U"~E80", U"G160", U"A20", U"B10",
      U"C33+0", U"~D1+1+10", U"C4", U"~E8", U"G2", U"H4", U"間", U"幅0",
      U"幅7", U"C=0", U"C4=", U"長1", U"長8",
  };
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kChordPieces) - 1);
  for (int run = 0; run < 2000; ++run) {
    std::u32string text;
    for (int n = 0; n < 200; ++n) text += kChordPieces[piece(random)];
    text += kPartTail;
    const std::vector<std::u32string> parts = {text};
    const std::vector<int> slots = {1 + run % 16};
    const std::string expected = CompileRun(parts, slots, reference::CompilePart);
    const std::string actual = CompileRun(parts, slots, CompileUnbounded);
    ASSERT_EQ(actual, expected) << Utf8(text);
  }
}

}  // namespace
}  // namespace gakufu

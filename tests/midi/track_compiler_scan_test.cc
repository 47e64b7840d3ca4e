// The note scan of the track compiler against the plain character-by-
// character state machine it replaced, kept here as the reference, over
// many generated part texts full of the notation that a note reads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "midi/length.h"
#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "prep/phrases.h"
#include "score/leading_number.h"
#include "score/part_table.h"
#include "support/test_text.h"

namespace gakufu {
namespace {
namespace reference {

// The chord note-off queue as it was, groups of keys in strings.
class NoteOffQueue {
 public:
  bool empty() const { return groups_.empty(); }

  void InsertPendingNoteOff(double ticks, std::uint8_t key) {
    // Walks from the group due next towards later ones. Moving on only while
    // strictly later puts a new entry in front of those due at the same
    // moment. Once ticks is above a group's time, what is left is above 0 (a
    // difference of two distinct doubles never is 0), so it also passes the
    // group's other entries, whose times are 0.
    std::size_t i = groups_.size();
    while (i > 0 && ticks > groups_[i - 1].ticks) {
      ticks -= groups_[i - 1].ticks;
      --i;
    }
    if (i > 0 && ticks == groups_[i - 1].ticks) {
      groups_[i - 1].keys.push_back(static_cast<char>(key));
      return;
    }
    if (i > 0) groups_[i - 1].ticks -= ticks;
    groups_.insert(groups_.begin() + static_cast<std::ptrdiff_t>(i),
                   Group{ticks, std::string(1, static_cast<char>(key))});
  }

  double DrainPendingNoteOffs(double span, int channel, SmfWriter& writer) {
    while (!groups_.empty() && span >= groups_.back().ticks) {
      Group& due = groups_.back();
      span -= due.ticks;
      writer.AppendDeltaTime(due.ticks);
      writer.AppendEvent(static_cast<std::uint8_t>(0x80 + channel - 1),
                         static_cast<std::uint8_t>(due.keys.back()), 0x7F);
      due.keys.pop_back();
      if (due.keys.empty()) {
        groups_.pop_back();
      } else {
        due.ticks = 0;
      }
    }
    if (!groups_.empty()) groups_.back().ticks -= span;
    return span;
  }

 private:
  struct Group {
    double ticks;
    std::string keys;
  };
  std::vector<Group> groups_;
};

// Semitones above "C" of the letters "A" to "H"; the 127 of the rest "H"
// puts it above the key range at every base pitch but 0.
using ScaleTable = std::array<int, 8>;
constexpr ScaleTable kScaleTable = {9, 11, 0, 2, 4, 5, 7, 127};
// Key signature 13: A, B and E a semitone lower.
constexpr ScaleTable kFlatScaleTable = {8, 10, 0, 2, 3, 5, 7, 127};

// Percent of a note's length that sounds, by gate index.
constexpr std::array<double, 8> kGateTable = {2, 10, 20, 35, 55, 75, 92, 100};
// The part of a note's length that does not sound, by gate index: worked
// out here once, with the same operations a note would do.
constexpr std::array<double, 8> kReleaseTable = [] {
  std::array<double, 8> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = (100 - kGateTable[i]) / 100;
  return table;
}();
constexpr std::array<int, 8> kVelocityTable = {0, 32, 52, 72, 0, 87, 107, 127};
constexpr std::array<int, 8> kEffectLevelTable = {0,  10, 24,  44,
                                                  64, 87, 107, 127};

constexpr double kInitialBasePitch = 60;
constexpr double kInitialDefaultLength = 48;
constexpr int kInitialVelocity = 107;
constexpr int kInitialGateIndex = 6;
constexpr double kGapTicks = 3;

// The effect-level words, each followed by a two-character level window.
struct EffectWord {
  std::u32string_view word;
  std::uint8_t controller;
  // Characters of the word read again after it; only the chorus word skips
  // its rest, whose "A" would otherwise start a note.
  std::size_t skip;
};
constexpr EffectWord kEffectWords[] = {
    {.word = U"残響", .controller = 0x5B, .skip = 0},
    {.word = U"ぱん", .controller = 0x0A, .skip = 0},
    {.word = U"こ+Aす", .controller = 0x5D, .skip = 3},
};

// The whole number of `n` when lo <= n < hi and making it whole keeps it
// below hi (127.6 passes a test "below 128" but would become 128); else -1.
int WholeBelow(double n, double lo, double hi) {
  if (!(n >= lo && n < hi)) return -1;
  const double whole = MakeWhole(n);
  if (!(whole < hi)) return -1;
  return static_cast<int>(whole);
}

// Semitones above "C" of a note letter, raised or lowered by a "#" or "!"
// right after it; only that one character is looked at.
int NoteOffset(char32_t letter, char32_t next, const ScaleTable& scale_table) {
  int offset = scale_table[letter - U'A'];
  if (next == U'#') offset += 1;
  if (next == U'!') offset -= 1;
  return offset;
}

class PartCompiler {
 public:
  PartCompiler(std::u32string_view text, int slot, BankMode& bank_mode,
               SmfWriter& writer)
      : text_(text), channel_(slot), bank_mode_(bank_mode), writer_(writer) {}

  void Run() {
    const std::size_t length_field = writer_.BeginTrackChunk();
    // The last seven characters, all bar marks of the part tail, are only
    // ever read as lookahead.
    while (pos_ + 8 < text_.size()) {
      const char32_t c = text_[pos_];
      if (note_open_) {
        // A trigger ends the note and is read again with no note open.
        if (NoteStep(c)) continue;
      } else if (IsNoteLetter(c)) {
        StartNote(c);
        if (default_length_armed_) CommandStep(c);
      } else if (c >= 0x80 || default_length_armed_) {
        // Every command word starts with a character beyond ASCII.
        CommandStep(c);
      }
      ++pos_;
    }
    writer_.EndTrackChunk(length_field);
  }

 private:
  char32_t At(std::size_t i) const {
    return i < text_.size() ? text_[i] : U'\0';
  }
  bool WordAt(std::size_t i, std::u32string_view word) const {
    return i <= text_.size() && text_.substr(i).starts_with(word);
  }
  // The number in the `width` characters from i on.
  double NumberAt(std::size_t i, std::size_t width) const {
    if (i >= text_.size()) return 0;
    return LeadingNumber(text_.substr(i, width));
  }
  void AppendStatus(int kind) { writer_.AppendEventByte(kind + channel_ - 1); }
  // The channel is a part's slot, 1 to 16.
  std::uint8_t Status(int kind) const {
    return static_cast<std::uint8_t>(kind + channel_ - 1);
  }

  void StartNote(char32_t c) {
    pitch_ = base_pitch_ + NoteOffset(c, At(pos_ + 1), scale_table_);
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
    if (trigger) EmitNote();
    return trigger;
  }

  void EmitNote() {
    note_open_ = false;
    // Rests, and notes pushed out of the key range either way, sound as a
    // silent key 0; a data byte cannot hold them.
    std::uint8_t key = 0;
    int velocity = 0;
    if (pitch_ >= 0 && pitch_ <= 127) {
      key = static_cast<std::uint8_t>(MakeWhole(pitch_));
      velocity = velocity_;
    }

    if (gap_ticks_ > 0 && !chord_next_ && note_length_ > gap_ticks_ + 20) {
      note_length_ -= gap_ticks_;
      gap_ticks_ = 0;
    }
    double release = 0;
    if (!full_length_) {
      release = MakeWhole(gate_base_length_ * kReleaseTable[gate_index_]);
    }
    double sound = note_length_ - release;
    // Gap compensation can leave a short note less than its release, which
    // came from the uncompensated length. The note then sounds for no time
    // and its release takes the whole (shortened) length, so the time line
    // still moves by exactly note_length_.
    if (sound < 0) {
      sound = 0;
      release = note_length_;
    }

    const auto on_velocity = static_cast<std::uint8_t>(velocity);
    if (chord_next_) {
      chord_next_ = false;
      writer_.AppendEvent(Status(0x90), key, on_velocity);
      writer_.AppendDeltaTime(0);
      queue_.InsertPendingNoteOff(sound, key);
    } else if (queue_.empty()) {
      writer_.AppendNote(Status(0x90), key, on_velocity, sound, Status(0x80),
                         release);
    } else {
      writer_.AppendEvent(Status(0x90), key, on_velocity);
      sound = queue_.DrainPendingNoteOffs(sound, channel_, writer_);
      writer_.AppendDeltaTime(sound);
      writer_.AppendEvent(Status(0x80), key, 0x7F);
      if (!queue_.empty()) release = queue_.DrainPendingNoteOffs(release, channel_, writer_);
      writer_.AppendDeltaTime(release);
    }
  }

  // The command words, in the order in which they are tested; all tests
  // see the same c, and the window positions count from where c stands.
  void CommandStep(char32_t c) {
    const std::size_t at = pos_;
    if (default_length_armed_) {
      default_length_armed_ = false;
      default_length_ =
          IsLengthDigit(c) ? ReadLength(text_, &pos_) : kInitialDefaultLength;
      // 長さ4: the "さ" of the spelled-out word keeps the length open.
      if (c == U'さ') default_length_armed_ = true;
    }
    switch (c) {
      case U'長':
        default_length_armed_ = true;
        break;
      case U'り':
        // Takes effect from the next character on: nothing after this
        // case writes an event for this one.
        if (WordAt(at, U"りずむ")) channel_ = kRhythmSlot;
        break;
      case U'上':
        OctaveUp();
        break;
      case U'下':
        OctaveDown();
        break;
      case U'お':
        if (At(at + 1) == U'く') SetOctaveNumber(at);
        break;
      case U'楽':
        if (WordAt(at, U"楽器")) EmitProgramChange(NumberAt(at + 2, 4));
        break;
      case U'て':
        if (WordAt(at, U"てんぽ")) EmitTempo(NumberAt(at + 3, 4));
        break;
      case U'音':
        if (WordAt(at, U"音量")) EmitVolume(NumberAt(at + 2, 4));
        break;
      case U'幅':
        SetGateIndex(NumberAt(at + 1, 2));
        break;
      case U'ば':
        if (WordAt(at, U"ばんく")) EmitBankSelect(at);
        break;
      case U'や':
        if (WordAt(at, U"やや強")) {
          velocity_ = kVelocityTable[5];
          pos_ += 2;
        } else if (WordAt(at, U"やや弱")) {
          velocity_ = kVelocityTable[3];
          pos_ += 2;
        }
        break;
      case U'強':
        if (At(at + 1) == U'強') {
          velocity_ = kVelocityTable[7];
          ++pos_;
        } else {
          velocity_ = kVelocityTable[6];
        }
        break;
      case U'弱':
        if (At(at + 1) == U'弱') {
          velocity_ = kVelocityTable[1];
          ++pos_;
        } else {
          velocity_ = kVelocityTable[2];
        }
        break;
      case U'間':
        InsertGap();
        break;
      case U'調':
        if (WordAt(at, U"調性")) SetKeySignature(NumberAt(at + 2, 4));
        break;
      case U'残':
      case U'ぱ':
      case U'こ':
        for (const EffectWord& effect : kEffectWords) {
          if (!WordAt(at, effect.word)) continue;
          EmitControlLevel(effect.controller,
                           NumberAt(at + effect.word.size(), 2));
          pos_ += effect.skip;
        }
        break;
      default:
        break;
    }
  }

  // The octave stops at the ends of the key range: 108 and 12 for "C".
  void OctaveUp() {
    if (!(base_pitch_ > 104)) base_pitch_ += 12;
  }
  void OctaveDown() {
    if (!(base_pitch_ < 24)) base_pitch_ -= 12;
  }

  // "幅" without a number reads 0: the shortest gate.
  void SetGateIndex(double n) {
    const int index = WholeBelow(n, 0, 8);
    if (index >= 0) gate_index_ = index;
  }

  void SetOctaveNumber(std::size_t at) {
    std::size_t window = at + 2;
    std::size_t width = 3;
    if (WordAt(window, U"た+ぶ")) {
      window += 3;
      width = 2;
    }
    const char32_t first = At(window);
    if (first < U'0' || first > U'9') return;
    const double n = NumberAt(window, width);
    if (n >= 0 && n <= 9) {
      base_pitch_ = 12 * n;
    } else if (n > 9) {
      base_pitch_ = kInitialBasePitch;
    }
  }

  void EmitProgramChange(double n) {
    const int program = WholeBelow(n, 0, 128);
    if (program < 0) return;
    AppendStatus(0xC0);
    writer_.AppendEventByte(program);
    writer_.AppendDeltaTime(0);
  }

  void EmitTempo(double n) {
    if (!(n > 39 && n < 321)) return;
    const auto micros =
        static_cast<std::uint32_t>(MakeWhole(1000000 * (60 / n)));
    for (int b : {0xFF, 0x51, 0x03}) writer_.AppendEventByte(b);
    writer_.AppendEventByte(static_cast<int>((micros >> 16) & 0xFF));
    writer_.AppendEventByte(static_cast<int>((micros >> 8) & 0xFF));
    writer_.AppendEventByte(static_cast<int>(micros & 0xFF));
    writer_.AppendDeltaTime(0);
  }

  void EmitControlChange(std::uint8_t controller, int value) {
    AppendStatus(0xB0);
    writer_.AppendEventByte(controller);
    writer_.AppendEventByte(value);
    writer_.AppendDeltaTime(0);
  }

  void EmitControlLevel(std::uint8_t controller, double level) {
    const int index = WholeBelow(level, 0, 8);
    if (index >= 0) EmitControlChange(controller, kEffectLevelTable[index]);
  }

  void EmitVolume(double n) {
    const int volume = WholeBelow(n, 0, 128);
    if (volume >= 0) EmitControlChange(0x07, volume);
  }

  void EmitBankSelect(std::size_t at) {
    if (WordAt(at + 3, U"変更")) {
      bank_mode_ =
          bank_mode_ == BankMode::kMsb ? BankMode::kLsb : BankMode::kMsb;
    }
    const double n = NumberAt(at + 3, 3);
    const bool msb_mode = bank_mode_ == BankMode::kMsb;
    const double msb = msb_mode ? n : 0;
    if (!(n >= 0 && msb < 100)) return;
    // In LSB mode any number from 0 passes; one that no data byte can hold
    // does nothing, like any other number out of range.
    const int value = WholeBelow(n, 0, 128);
    if (value < 0) return;
    EmitControlChange(0x00, msb_mode ? value : 0);
    EmitControlChange(0x20, msb_mode ? 0 : value);
  }

  // Always on channel 1, whatever the part's channel: the event only
  // carries the 3 ticks, which a later note gives back.
  void InsertGap() {
    writer_.AppendEventByte(0x90);
    writer_.AppendEventByte(0);
    writer_.AppendEventByte(0);
    writer_.AppendDeltaTime(kGapTicks);
    gap_ticks_ += kGapTicks;
  }

  void SetKeySignature(double n) {
    if (n >= 0 && n < 13) {
      base_pitch_ = 54 + n;
    } else if (n == 13) {
      scale_table_ = kFlatScaleTable;
    } else if (n == 14) {
      scale_table_ = kScaleTable;
    }
  }

  const std::u32string_view text_;
  int channel_;
  BankMode& bank_mode_;
  SmfWriter& writer_;
  NoteOffQueue queue_;

  std::size_t pos_ = 0;
  ScaleTable scale_table_ = kScaleTable;
  double base_pitch_ = kInitialBasePitch;
  double default_length_ = kInitialDefaultLength;
  int velocity_ = kInitialVelocity;
  int gate_index_ = kInitialGateIndex;
  double gap_ticks_ = 0;
  bool default_length_armed_ = false;

  // The open note.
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
    const std::string actual = CompileRun(parts, slots, CompilePart);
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
    const std::string actual = CompileRun(parts, slots, CompilePart);
    ASSERT_EQ(actual, expected) << Utf8(text);
  }
}

}  // namespace
}  // namespace gakufu

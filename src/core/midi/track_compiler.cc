// The track compiler: a scan over one part's text that assembles notes
// (pitch, length, ties, chords, gate) and carries out the command words
// between them, writing the events through the file writer.
#include "midi/track_compiler.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "midi/length.h"
#include "midi/note_off_queue.h"
#include "score/leading_number.h"

namespace gakufu {
namespace {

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

// What a character means to an open note.
enum class NoteChar : std::uint8_t { kOther, kEnd, kLengthDigit };

// By ASCII character: the note letters and the command initials end a
// note. Looked up for nearly every character of a note.
constexpr std::array<NoteChar, 128> kAsciiNoteChars = [] {
  std::array<NoteChar, 128> kinds{};
  for (char32_t c = 0; c < 128; ++c) {
    if (IsNoteLetter(c) || IsCommandInitial(c)) kinds[c] = NoteChar::kEnd;
    if (IsLengthDigit(c)) kinds[c] = NoteChar::kLengthDigit;
  }
  return kinds;
}();

NoteChar NoteCharOf(char32_t c) {
  if (c < 0x80) return kAsciiNoteChars[c];
  return IsCommandInitial(c) ? NoteChar::kEnd : NoteChar::kOther;
}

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
    // The last eight characters, bar marks of the part tail, are only ever
    // read as lookahead.
    const std::size_t end = text_.size() > 8 ? text_.size() - 8 : 0;
    std::size_t pos = 0;
    while (pos < end) {
      const char32_t c = text_[pos];
      if (IsNoteLetter(c)) {
        // Returns on the character that ended the note, which is read
        // again here with no note open.
        pos = ReadNote(pos, end);
        continue;
      }
      // Every command word starts with a character beyond ASCII.
      if (c >= 0x80 || default_length_armed_) pos = CommandStep(c, pos);
      ++pos;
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
  void AppendStatus(int kind) { writer_.AppendEventByte(Status(kind)); }
  // The channel is a part's slot, 1 to 16.
  std::uint8_t Status(int kind) const {
    return static_cast<std::uint8_t>(kind + channel_ - 1);
  }

  // Reads the note whose letter stands at `pos` up to the character that
  // ends it and writes it; returns that character's position. A note still
  // open at `end` is never written. Its state lives in locals: no command
  // runs while a note is open, so the settings it reads hold still.
  std::size_t ReadNote(std::size_t pos, std::size_t end) {
    const char32_t letter = text_[pos];
    const double pitch =
        base_pitch_ + NoteOffset(letter, At(pos + 1), scale_table_);
    double note_length = default_length_;
    // A letter right after "長" resets the default length, but only after
    // this note has taken the one before.
    if (default_length_armed_) pos = CommandStep(letter, pos);
    double gate_base_length = note_length;
    bool length_given = false;
    bool tie_pending = false;
    bool chord = false;
    bool full_length = false;
    while (++pos < end) {
      const char32_t c = text_[pos];
      const NoteChar kind = NoteCharOf(c);
      if (kind == NoteChar::kEnd) {
        if (tie_pending) {
          note_length = gate_base_length + default_length_;
          gate_base_length = note_length;
        }
        EmitNote(pitch, note_length, gate_base_length, chord, full_length);
        return pos;
      }
      if (kind == NoteChar::kLengthDigit) {
        // A "+" has always given the length, so at most one of these
        // applies; further digits are ignored.
        if (!length_given) {
          note_length = ReadLength(text_, &pos);
          gate_base_length = note_length;
          length_given = true;
        } else if (tie_pending) {
          tie_pending = false;
          note_length = gate_base_length + ReadLength(text_, &pos);
          gate_base_length = note_length;
        }
        continue;
      }
      if (tie_pending) {
        tie_pending = false;
        note_length = gate_base_length + default_length_;
        gate_base_length = note_length;
      }
      if (c == U'0') {
        chord = true;
      } else if (c == U'=') {
        full_length = true;
      } else if (c == U'+') {
        tie_pending = true;
        length_given = true;
      }
    }
    return pos;
  }

  void EmitNote(double pitch, double note_length, double gate_base_length,
                bool chord, bool full_length) {
    // Rests, and notes pushed out of the key range either way, sound as a
    // silent key 0; a data byte cannot hold them.
    std::uint8_t key = 0;
    int velocity = 0;
    if (pitch >= 0 && pitch <= 127) {
      key = static_cast<std::uint8_t>(WholeOfNonNegative(pitch));
      velocity = velocity_;
    }

    if (gap_ticks_ > 0 && !chord && note_length > gap_ticks_ + 20) {
      note_length -= gap_ticks_;
      gap_ticks_ = 0;
    }
    double release = 0;
    if (!full_length) {
      // Lengths are above 0, so the product is not negative.
      release =
          WholeOfNonNegative(gate_base_length * kReleaseTable[gate_index_]);
    }
    double sound = note_length - release;
    // Gap compensation can leave a short note less than its release, which
    // came from the uncompensated length. The note then sounds for no time
    // and its release takes the whole (shortened) length, so the time line
    // still moves by exactly note_length.
    if (sound < 0) {
      sound = 0;
      release = note_length;
    }

    const auto on_velocity = static_cast<std::uint8_t>(velocity);
    if (chord) {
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
  // Returns the position of the last character it used.
  std::size_t CommandStep(char32_t c, std::size_t at) {
    std::size_t pos = at;
    if (default_length_armed_) {
      default_length_armed_ = false;
      default_length_ =
          IsLengthDigit(c) ? ReadLength(text_, &pos) : kInitialDefaultLength;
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
          pos += 2;
        } else if (WordAt(at, U"やや弱")) {
          velocity_ = kVelocityTable[3];
          pos += 2;
        }
        break;
      case U'強':
        if (At(at + 1) == U'強') {
          velocity_ = kVelocityTable[7];
          ++pos;
        } else {
          velocity_ = kVelocityTable[6];
        }
        break;
      case U'弱':
        if (At(at + 1) == U'弱') {
          velocity_ = kVelocityTable[1];
          ++pos;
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
          pos += effect.skip;
        }
        break;
      default:
        break;
    }
    return pos;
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
  PendingNoteOffQueue queue_;

  ScaleTable scale_table_ = kScaleTable;
  double base_pitch_ = kInitialBasePitch;
  double default_length_ = kInitialDefaultLength;
  int velocity_ = kInitialVelocity;
  int gate_index_ = kInitialGateIndex;
  double gap_ticks_ = 0;
  bool default_length_armed_ = false;
};

}  // namespace

void CompilePart(std::u32string_view text, int slot, BankMode& bank_mode,
                 SmfWriter& writer) {
  PartCompiler(text, slot, bank_mode, writer).Run();
}

void CompileParts(const PartTable& parts, SmfWriter& writer) {
  BankMode bank_mode = BankMode::kMsb;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    if (!parts[slot].empty()) CompilePart(parts[slot], slot, bank_mode, writer);
  }
}

std::string CompilePartText(std::u32string_view text, int slot) {
  std::string chunk;
  SmfWriter writer(&chunk);
  BankMode bank_mode = BankMode::kMsb;
  CompilePart(text, slot, bank_mode, writer);
  constexpr std::size_t kChunkHeaderSize = 8;
  return chunk.substr(kChunkHeaderSize);
}

}  // namespace gakufu

// Internal to the track compiler: the settings a part carries, its command
// words and the events that they and a finished note write. A template over
// the chord note-off queue, so that the compiler's test reference can run
// the very same commands with its own note scan and a plain queue.
#ifndef GAKUFU_MIDI_PART_COMMANDS_H_
#define GAKUFU_MIDI_PART_COMMANDS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "midi/command_words.h"
#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/part_table.h"

namespace gakufu::compiler {

// Semitones above "C" of the letters "A" to "H"; the 127 of the rest "H"
// puts it above the key range at every base pitch but 0.
using ScaleTable = std::array<int, 8>;
inline constexpr ScaleTable kScaleTable = {9, 11, 0, 2, 4, 5, 7, 127};
// Key signature 13: A, B and E a semitone lower.
inline constexpr ScaleTable kFlatScaleTable = {8, 10, 0, 2, 3, 5, 7, 127};

// Percent of a note's length that sounds, by gate index.
inline constexpr std::array<double, 8> kGateTable = {2,  10, 20, 35,
                                                     55, 75, 92, 100};
// The part of a note's length that does not sound, by gate index: worked
// out here once, with the same operations a note would do.
inline constexpr std::array<double, 8> kReleaseTable = [] {
  std::array<double, 8> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = (100 - kGateTable[i]) / 100;
  return table;
}();

inline constexpr std::array<int, 8> kEffectLevelTable = {0,  10, 24,  44,
                                                         64, 87, 107, 127};

inline constexpr int kInitialGateIndex = 6;
inline constexpr double kGapTicks = 3;

// The effect-level words, each followed by a two-character level window.
struct EffectWord {
  std::u32string_view word;
  std::uint8_t controller;
  // Characters of the word read again after it; only the chorus word skips
  // its rest, whose "A" would otherwise start a note.
  std::size_t skip;
  CommandValue value;
};
inline constexpr EffectWord kEffectWords[] = {
    {.word = CommandWordOf(CommandValue::kReverb).folded,
     .controller = kReverbSend, .skip = 0, .value = CommandValue::kReverb},
    {.word = CommandWordOf(CommandValue::kPan).folded, .controller = kPan,
     .skip = 0, .value = CommandValue::kPan},
    {.word = CommandWordOf(CommandValue::kChorus).folded,
     .controller = kChorusSend, .skip = 3, .value = CommandValue::kChorus},
};
// The rows of the words the compiler reads by name.
inline constexpr const CommandWord& kProgramWord =
    CommandWordOf(CommandValue::kProgram);
inline constexpr const CommandWord& kTempoWord =
    CommandWordOf(CommandValue::kTempo);
inline constexpr const CommandWord& kVolumeWord =
    CommandWordOf(CommandValue::kVolume);
inline constexpr const CommandWord& kGateWord =
    CommandWordOf(CommandValue::kGate);
inline constexpr const CommandWord& kKeyWord = CommandWordOf(CommandValue::kKey);
inline constexpr const CommandWord& kOctaveWord =
    CommandWordOf(CommandValue::kOctaveAboveNine);
inline constexpr const CommandWord& kBankWord = CommandWordFolded(U"ばんく");
inline constexpr const CommandWord& kEffectWindowWord =
    CommandWordOf(CommandValue::kReverb);
static_assert(CommandWordOf(CommandValue::kPan).window == kEffectWindowWord.window &&
                  CommandWordOf(CommandValue::kChorus).window ==
                      kEffectWindowWord.window,
              "the effect words read a level of one width");

// The whole number of `n` when lo <= n < hi and making it whole keeps it
// below hi (127.6 passes a test "below 128" but would become 128); else -1.
inline int WholeBelow(double n, double lo, double hi) {
  if (!(n >= lo && n < hi)) return -1;
  const double whole = MakeWhole(n);
  if (!(whole < hi)) return -1;
  return static_cast<int>(whole);
}

// Semitones above "C" of a note letter, raised or lowered by a "#" or "!"
// right after it; only that one character is looked at.
// The accidental a character right after a note letter makes: +1 for "#",
// -1 for "!".
inline int Accidental(char32_t next) {
  return next == U'#' ? 1 : next == U'!' ? -1 : 0;
}
inline int NoteOffset(char32_t letter, char32_t next,
                      const ScaleTable& scale_table) {
  return scale_table[letter - U'A'] + Accidental(next);
}

// One part's commands and settings, and the writing of its events. The
// note scan that reads a part's text derives from it. `NoteOffQueue` holds
// the note-offs of chord notes: empty(), InsertPendingNoteOff(ticks, key)
// and DrainPendingNoteOffs(span, channel, writer) as PendingNoteOffQueue.
// `Observer` is told of every command word read and every value refused,
// where the commands read and refuse them (see CompilerObserver); the
// ordinary conversion's NoObserver hears nothing and costs nothing.
template <typename NoteOffQueue, typename Observer = NoObserver>
class PartCommands {
 protected:
  PartCommands(std::u32string_view text, int slot, BankMode& bank_mode,
               SmfWriter& writer, Observer& observer)
      : text_(text), channel_(slot), bank_mode_(bank_mode), writer_(writer),
        observer_(observer), slot_(slot) {}

  // The command word of `length` characters at `at`, with a number window
  // of `window` characters after it, was read; `accepted` tells whether
  // its value did anything.
  void Heard(std::size_t at, std::size_t length, std::size_t window = 0,
             bool accepted = true, CommandValue value = CommandValue::kNone,
             double n = 0) {
    if constexpr (Observer::kListens) {
      if (accepted)
        observer_.OnCommand(slot_, at, length, window, value, n);
      else
        observer_.OnRefused(slot_, at, length, window, value, n);
    }
  }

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
  // The channel is a part's slot, 1 to 16.
  std::uint8_t Status(std::uint8_t kind) const {
    return static_cast<std::uint8_t>(kind + channel_ - 1);
  }
  void AppendStatus(std::uint8_t kind) { writer_.AppendEventByte(Status(kind)); }

  // The pitch of the note letter at `pos` in the current settings.
  double PitchAt(std::size_t pos) const {
    return base_pitch_ + NoteOffset(text_[pos], At(pos + 1), scale_table_);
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
      writer_.AppendEvent(Status(kNoteOn), key, on_velocity);
      writer_.AppendDeltaTime(0);
      queue_.InsertPendingNoteOff(sound, key);
    } else if (queue_.empty()) {
      writer_.AppendNote(Status(kNoteOn), key, on_velocity, sound,
                         Status(kNoteOff), release);
    } else {
      writer_.AppendEvent(Status(kNoteOn), key, on_velocity);
      sound = queue_.DrainPendingNoteOffs(sound, channel_, writer_);
      writer_.AppendDeltaTime(sound);
      writer_.AppendEvent(Status(kNoteOff), key, kNoteOffVelocity);
      if (!queue_.empty())
        release = queue_.DrainPendingNoteOffs(release, channel_, writer_);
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
      if (IsLengthDigit(c)) Heard(at, pos + 1 - at);
      // 長さ4: the "さ" of the spelled-out word keeps the length open.
      if (c == U'さ') {
        default_length_armed_ = true;
        Heard(at, 1);
      }
    }
    switch (c) {
      case U'長':
        default_length_armed_ = true;
        Heard(at, 1);
        break;
      case U'り':
        // Takes effect from the next character on: nothing after this
        // case writes an event for this one.
        if (WordAt(at, kRhythmWord)) {
          channel_ = kRhythmSlot;
          Heard(at, kRhythmWord.size());
        }
        break;
      case U'上':
        OctaveUp();
        Heard(at, 1);
        break;
      case U'下':
        OctaveDown();
        Heard(at, 1);
        break;
      case kOctaveWord.folded[0]:
        if (At(at + 1) == kOctaveWord.folded[1]) SetOctaveNumber(at);
        break;
      case kProgramWord.folded[0]:
        NumberCommand(at, kProgramWord,
                      [this](double n) { return EmitProgramChange(n); });
        break;
      case kTempoWord.folded[0]:
        NumberCommand(at, kTempoWord, [this](double n) { return EmitTempo(n); });
        break;
      case kVolumeWord.folded[0]:
        NumberCommand(at, kVolumeWord, [this](double n) { return EmitVolume(n); });
        break;
      case kGateWord.folded[0]:
        NumberCommand(at, kGateWord, [this](double n) { return SetGateIndex(n); });
        break;
      case kBankWord.folded[0]:
        if (WordAt(at, kBankWord.folded))
          Heard(at, EmitBankSelect(at), kBankWord.window);
        break;
      case U'や':
      case U'強':
      case U'弱': {
        const std::size_t rest = SetDynamics(at);
        // A dynamics word is at least one character: 0 is none, but for
        // the one-character words "強" and "弱".
        if (rest > 0 || c != U'や') Heard(at, rest + 1);
        pos += rest;
        break;
      }
      case U'間':
        InsertGap();
        Heard(at, 1);
        break;
      case kKeyWord.folded[0]:
        NumberCommand(at, kKeyWord,
                      [this](double n) { return SetKeySignature(n); });
        break;
      case U'残':
      case U'ぱ':
      case U'こ':
        for (const EffectWord& effect : kEffectWords) {
          if (!WordAt(at, effect.word)) continue;
          const double n =
              NumberAt(at + effect.word.size(), kEffectWindowWord.window);
          Heard(at, effect.word.size(), kEffectWindowWord.window,
                EmitControlLevel(effect.controller, n), effect.value, n);
          pos += effect.skip;
        }
        break;
      default:
        break;
    }
    return pos;
  }

  // The command word of `word`'s row, if it stands at `at`: its number
  // read from its window and handed to `apply`, which tells whether the
  // number did anything.
  template <typename Apply>
  void NumberCommand(std::size_t at, const CommandWord& word, Apply apply) {
    if (!WordAt(at, word.folded)) return;
    const double n = NumberAt(at + word.folded.size(), word.window);
    Heard(at, word.folded.size(), word.window, apply(n), word.value, n);
  }

  // Sets the velocity of the longest dynamics word at `at`, if any, and
  // returns how many characters it has after its first.
  std::size_t SetDynamics(std::size_t at) {
    const DynamicsWord* found = nullptr;
    for (const DynamicsWord& dynamics : kDynamicsWords) {
      if (found != nullptr && dynamics.word.size() <= found->word.size())
        continue;
      if (WordAt(at, dynamics.word)) found = &dynamics;
    }
    if (found == nullptr) return 0;
    velocity_ = found->velocity;
    return found->word.size() - 1;
  }

  // The octave stops at the ends of the key range: 108 and 12 for "C".
  void OctaveUp() {
    if (!(base_pitch_ > 104)) base_pitch_ += 12;
  }
  void OctaveDown() {
    if (!(base_pitch_ < 24)) base_pitch_ -= 12;
  }

  // "幅" without a number reads 0: the shortest gate. These commands tell
  // whether their value did anything.
  bool SetGateIndex(double n) {
    const int index = WholeBelow(n, kGateWord.low, kGateWord.high);
    if (index >= 0) gate_index_ = index;
    return index >= 0;
  }

  void SetOctaveNumber(std::size_t at) {
    std::size_t window = at + 2;
    std::size_t width = kOctaveWord.window;
    if (WordAt(window, U"た+ぶ")) {
      window += 3;
      width = 2;
    }
    const char32_t first = At(window);
    if (first < U'0' || first > U'9') {
      Heard(at, window - at, 0, false, CommandValue::kOctaveWithoutNumber);
      return;
    }
    const double n = NumberAt(window, width);
    if (n >= kOctaveWord.low && n <= kOctaveWord.high) {
      base_pitch_ = 12 * n;
    } else if (n > kOctaveWord.high) {
      base_pitch_ = kInitialBasePitch;
    }
    Heard(at, window - at, width, !(n > kOctaveWord.high), kOctaveWord.value,
          n);
  }

  bool EmitProgramChange(double n) {
    const int program = WholeBelow(n, kProgramWord.low, kProgramWord.high);
    if (program < 0) return false;
    AppendStatus(kProgramChange);
    writer_.AppendEventByte(program);
    writer_.AppendDeltaTime(0);
    return true;
  }

  bool EmitTempo(double n) {
    if (!AcceptsNumber(kTempoWord, n)) return false;
    const auto micros =
        static_cast<std::uint32_t>(MakeWhole(1000000 * (60 / n)));
    for (int b : {kMetaEvent, kSetTempo, kSetTempoLength})
      writer_.AppendEventByte(b);
    writer_.AppendEventByte(static_cast<int>((micros >> 16) & 0xFF));
    writer_.AppendEventByte(static_cast<int>((micros >> 8) & 0xFF));
    writer_.AppendEventByte(static_cast<int>(micros & 0xFF));
    writer_.AppendDeltaTime(0);
    return true;
  }

  void EmitControlChange(std::uint8_t controller, int value) {
    AppendStatus(kControlChange);
    writer_.AppendEventByte(controller);
    writer_.AppendEventByte(value);
    writer_.AppendDeltaTime(0);
  }

  bool EmitControlLevel(std::uint8_t controller, double level) {
    const int index =
        WholeBelow(level, kEffectWindowWord.low, kEffectWindowWord.high);
    if (index >= 0) EmitControlChange(controller, kEffectLevelTable[index]);
    return index >= 0;
  }

  bool EmitVolume(double n) {
    const int volume = WholeBelow(n, kVolumeWord.low, kVolumeWord.high);
    if (volume >= 0) EmitControlChange(kChannelVolume, volume);
    return volume >= 0;
  }

  // Returns the characters of the word: "ばんく" or "ばんく変更".
  std::size_t EmitBankSelect(std::size_t at) {
    const bool change = WordAt(at + 3, U"変更");
    if (change) {
      bank_mode_ =
          bank_mode_ == BankMode::kMsb ? BankMode::kLsb : BankMode::kMsb;
    }
    const std::size_t length = change ? 5 : 3;
    const double n = NumberAt(at + 3, 3);
    const bool msb_mode = bank_mode_ == BankMode::kMsb;
    const double msb = msb_mode ? n : 0;
    if (!(n >= 0 && msb < 100)) return length;
    // In LSB mode any number from 0 passes; one that no data byte can hold
    // does nothing, like any other number out of range.
    const int value = WholeBelow(n, 0, 128);
    if (value < 0) return length;
    EmitControlChange(kBankSelectMsb, msb_mode ? value : 0);
    EmitControlChange(kBankSelectLsb, msb_mode ? 0 : value);
    return length;
  }

  // A silent note-on, always on channel 1 whatever the part's channel: the
  // event only carries the 3 ticks, which a later note gives back.
  void InsertGap() {
    writer_.AppendEventByte(kNoteOn);
    writer_.AppendEventByte(0);
    writer_.AppendEventByte(0);
    writer_.AppendDeltaTime(kGapTicks);
    gap_ticks_ += kGapTicks;
  }

  bool SetKeySignature(double n) {
    if (n >= kKeyWord.low && n < 13) {
      base_pitch_ = 54 + n;
    } else if (n == 13) {
      scale_table_ = kFlatScaleTable;
    } else if (n == kKeyWord.high) {
      scale_table_ = kScaleTable;
    } else {
      return false;
    }
    return true;
  }

  const std::u32string_view text_;
  int channel_;
  BankMode& bank_mode_;
  SmfWriter& writer_;
  Observer& observer_;
  const int slot_;
  NoteOffQueue queue_;

  ScaleTable scale_table_ = kScaleTable;
  double base_pitch_ = kInitialBasePitch;
  double default_length_ = kInitialDefaultLength;
  int velocity_ = kInitialVelocity;
  int gate_index_ = kInitialGateIndex;
  double gap_ticks_ = 0;
  bool default_length_armed_ = false;
};

}  // namespace gakufu::compiler

#endif  // GAKUFU_MIDI_PART_COMMANDS_H_

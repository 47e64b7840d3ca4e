// The track compiler: each non-empty part from 1 to 16 becomes one track
// chunk of notes and commands.
#ifndef GAKUFU_MIDI_TRACK_COMPILER_H_
#define GAKUFU_MIDI_TRACK_COMPILER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "midi/smf_writer.h"
#include "score/part_table.h"

namespace gakufu {

// Whether a bank number selects the bank's MSB or its LSB. It holds for a
// whole run: "ばんく変更" in one part flips it for the parts after it.
enum class BankMode { kMsb, kLsb };

// The values a command can refuse: it then does nothing (or, for an
// octave above 9, goes back to octave 5).
enum class CommandValue {
  kNone,
  kProgram,
  kTempo,
  kVolume,
  kReverb,
  kPan,
  kChorus,
  kGate,
  kKey,
  kOctaveWithoutNumber,
  kOctaveAboveNine,
};

// A note as the compiler reads it, positions being indices into the part
// text: its letter, the last character it read (accidental, length, tie,
// chord or full-length mark), the key number it computed (outside 0 to 127
// the note is written silent), the accidental written after the letter
// (+1 "#", -1 "!", 0 none), the ticks its written length takes (ties
// included, before a gap takes anything back), and whether it sounds
// together with the next note.
struct HeardNote {
  std::size_t letter = 0;
  std::size_t last = 0;
  double pitch = 0;
  int accidental = 0;
  double ticks = 0;
  int velocity = 0;
  int channel = 0;
  bool chord = false;
};

// Told, part by part, of what the compiler makes of a part's text, in the
// order it reads it; positions are indices into the part text. The check
// and the sheet-music reading listen:
//   OnLength: a length written for the note being read (its first length,
//     or one a "+" adds), in ticks, before the note itself;
//   OnNote: a note (rests included), in the order of their note-ons;
//   OnCommand: a command word of `length` characters at `at`, followed by a
//     number window of `window` characters (0: none), whose value `n` (for
//     the commands that take one: `value` says which) was taken;
//   OnRefused: the same, but its value `n` was refused;
//   OnPassed: a character that the compiler read outside a note, or inside
//     one without using it; a character of a command word is passed after
//     the word was heard.
class CompilerObserver {
 public:
  static constexpr bool kListens = true;
  virtual void OnLength(int /*slot*/, double /*ticks*/) {}
  virtual void OnNote(int slot, const HeardNote& note) = 0;
  virtual void OnCommand(int slot, std::size_t at, std::size_t length,
                         std::size_t window, CommandValue value,
                         double n) = 0;
  virtual void OnRefused(int slot, std::size_t at, std::size_t length,
                         std::size_t window, CommandValue value,
                         double n) = 0;
  virtual void OnPassed(int slot, std::size_t pos) = 0;

 protected:
  ~CompilerObserver() = default;
};

// The ordinary conversion's observer: hears nothing, and the compiler's
// calls to it vanish.
struct NoObserver {
  static constexpr bool kListens = false;
  void OnLength(int, double) {}
  void OnNote(int, const HeardNote&) {}
  void OnCommand(int, std::size_t, std::size_t, std::size_t, CommandValue,
                 double) {}
  void OnRefused(int, std::size_t, std::size_t, std::size_t, CommandValue,
                 double) {}
  void OnPassed(int, std::size_t) {}
};

// Compiles every non-empty slot 1 to 16 in ascending order. Each text is
// expected to end with the part tail of the phrase pass (a text without it
// still gives a sound track, only its last notes may be missing). The bank
// mode starts as MSB for each call and runs on from part to part. The file
// stays within `max_file_bytes` (and within kMaxFileBytes), but never below
// its header and an empty chunk for every track: a track that would pass
// it ends early, and the tracks after it are written empty. Returns the
// slot of the track that was cut, or 0. `observer` is told of what the
// compiler reads (of a track that was cut, also of some notes that the
// cut left out of the file).
template <typename Observer>
int CompileParts(const PartTable& parts, SmfWriter& writer,
                 std::size_t max_file_bytes, Observer& observer);
int CompileParts(const PartTable& parts, SmfWriter& writer,
                 std::size_t max_file_bytes = kMaxFileBytes);

// One complete track chunk for `text` on channel `slot` (1 to 16), ending
// at most `max_end` bytes into the file (which must leave room for an
// empty chunk): false when it had to end early, at the last stretch of
// text whose events fitted.
bool CompilePart(std::u32string_view text, int slot, BankMode& bank_mode,
                 SmfWriter& writer, std::size_t max_end = kMaxFileBytes);

// The track data of one part compiled alone in MSB mode: the bytes after
// the chunk's 8-byte header, from the first delta-time to FF 2F 00.
std::string CompilePartText(std::u32string_view text, int slot);

}  // namespace gakufu

#endif  // GAKUFU_MIDI_TRACK_COMPILER_H_

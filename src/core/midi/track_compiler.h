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

// Told of every note a part's compilation writes, rests included, in the
// order of their note-ons: the part's slot, the position of the note's
// letter in the part text and the key number it computed (outside 0 to
// 127 the note is written silent). Only the check of a score listens; the
// ordinary conversion passes none and pays one test per note.
class NoteObserver {
 public:
  virtual void OnNote(int slot, std::size_t letter, double pitch) = 0;

 protected:
  ~NoteObserver() = default;
};

// Compiles every non-empty slot 1 to 16 in ascending order. Each text is
// expected to end with the part tail of the phrase pass (a text without it
// still gives a sound track, only its last notes may be missing). The bank
// mode starts as MSB for each call and runs on from part to part. The file
// stays within `max_file_bytes` (and within kMaxFileBytes), but never below
// its header and an empty chunk for every track: a track that would pass
// it ends early, and the tracks after it are written empty. Returns the
// slot of the track that was cut, or 0. `observer`, when given, is told of
// every note (of a track that was cut, also of some notes that the cut
// left out of the file).
int CompileParts(const PartTable& parts, SmfWriter& writer,
                 std::size_t max_file_bytes = kMaxFileBytes,
                 NoteObserver* observer = nullptr);

// One complete track chunk for `text` on channel `slot` (1 to 16), ending
// at most `max_end` bytes into the file (which must leave room for an
// empty chunk): false when it had to end early, at the last stretch of
// text whose events fitted.
bool CompilePart(std::u32string_view text, int slot, BankMode& bank_mode,
                 SmfWriter& writer, std::size_t max_end = kMaxFileBytes,
                 NoteObserver* observer = nullptr);

// The track data of one part compiled alone in MSB mode: the bytes after
// the chunk's 8-byte header, from the first delta-time to FF 2F 00.
std::string CompilePartText(std::u32string_view text, int slot);

}  // namespace gakufu

#endif  // GAKUFU_MIDI_TRACK_COMPILER_H_

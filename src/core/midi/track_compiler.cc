// The track compiler: a scan over one part's text that assembles notes
// (pitch, length, ties, chords, gate) and carries out the command words
// between them, writing the events through the file writer.
#include "midi/track_compiler.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "midi/note_off_queue.h"
#include "midi/part_commands.h"
#include "score/notation.h"

namespace gakufu {
namespace {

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

class PartCompiler : compiler::PartCommands<PendingNoteOffQueue> {
 public:
  PartCompiler(std::u32string_view text, int slot, BankMode& bank_mode,
               SmfWriter& writer, NoteObserver* observer)
      : PartCommands(text, slot, bank_mode, writer),
        slot_(slot),
        observer_(observer) {}

  void Run() {
    const std::size_t length_field = writer_.BeginTrackChunk();
    // The tail's last bar marks are only ever read as lookahead.
    const std::size_t end =
        text_.size() > kTailLookahead ? text_.size() - kTailLookahead : 0;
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
  // Reads the note whose letter stands at `pos` up to the character that
  // ends it and writes it; returns that character's position. A note still
  // open at `end` is never written. Its state lives in locals: no command
  // runs while a note is open, so the settings it reads hold still.
  std::size_t ReadNote(std::size_t pos, std::size_t end) {
    const std::size_t letter_pos = pos;
    const char32_t letter = text_[pos];
    const double pitch = PitchAt(pos);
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
        if (observer_ != nullptr) observer_->OnNote(slot_, letter_pos, pitch);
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

  const int slot_;
  NoteObserver* const observer_;
};

}  // namespace

void CompilePart(std::u32string_view text, int slot, BankMode& bank_mode,
                 SmfWriter& writer) {
  PartCompiler(text, slot, bank_mode, writer, nullptr).Run();
}

void CompileObservedPart(std::u32string_view text, int slot,
                         BankMode& bank_mode, SmfWriter& writer,
                         NoteObserver* observer) {
  PartCompiler(text, slot, bank_mode, writer, observer).Run();
}

void CompileParts(const PartTable& parts, SmfWriter& writer,
                  NoteObserver* observer) {
  BankMode bank_mode = BankMode::kMsb;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    if (!parts[slot].empty())
      CompileObservedPart(parts[slot], slot, bank_mode, writer, observer);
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

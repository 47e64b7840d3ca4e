// The track compiler: a scan over one part's text that assembles notes
// (pitch, length, ties, chords, gate) and carries out the command words
// between them, writing the events through the file writer.
#include "midi/track_compiler.h"

#include <algorithm>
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

// Characters read between two checks of the file's size. A stretch writes
// at most a few kilobytes, unless it ends a chord of very many notes.
constexpr std::size_t kStretchLength = 256;

template <typename Observer>
class PartCompiler : compiler::PartCommands<PendingNoteOffQueue, Observer> {
  using Commands = compiler::PartCommands<PendingNoteOffQueue, Observer>;
  using Commands::At;
  using Commands::CommandStep;
  using Commands::default_length_;
  using Commands::default_length_armed_;
  using Commands::EmitNote;
  using Commands::observer_;
  using Commands::PitchAt;
  using Commands::slot_;
  using Commands::text_;
  using Commands::writer_;

 public:
  PartCompiler(std::u32string_view text, int slot, BankMode& bank_mode,
               SmfWriter& writer, Observer& observer)
      : Commands(text, slot, bank_mode, writer, observer) {}

  // Returns false when the track had to be cut to end within `max_end`
  // bytes of the file.
  bool Run(std::size_t max_end) {
    const std::size_t length_field = writer_.BeginTrackChunk();
    const std::size_t max_events_end = max_end - kTrackClosingBytes;
    // Where the events of the text read so far end: always between two
    // events, as no note is open between two stretches.
    std::size_t kept = writer_.size();
    // The text is read in stretches, and the size of the file checked
    // after each: one test for many notes.
    std::size_t pos = 0;
    std::size_t stop = std::min(end_, kStretchLength);
    for (;;) {
      while (pos < stop) {
        const char32_t c = text_[pos];
        if (IsNoteLetter(c)) {
          // Returns on the character that ended the note, which is read
          // again here with no note open.
          pos = ReadNote(pos);
          continue;
        }
        // Every command word starts with a character beyond ASCII.
        if (c >= 0x80 || default_length_armed_) {
          [[maybe_unused]] const std::size_t at = pos;
          pos = CommandStep(c, pos);
          if constexpr (Observer::kListens) observer_.OnPassed(slot_, at);
        } else if constexpr (Observer::kListens) {
          observer_.OnPassed(slot_, pos);
        }
        ++pos;
      }
      if (writer_.size() > max_events_end) {
        // The stretch that passed the bound is dropped whole: the track
        // ends with the last one that fitted. Chord notes still held there
        // get no note-off of their own: the music stops there anyway, and
        // players silence what still sounds when the file ends.
        writer_.TruncateTo(kept);
        writer_.EndTrackChunk(length_field);
        return false;
      }
      if (pos >= end_) break;
      kept = writer_.size();
      stop = end_ - pos > kStretchLength ? pos + kStretchLength : end_;
    }
    writer_.EndTrackChunk(length_field);
    return true;
  }

 private:
  // The tail's last bar marks are only ever read as lookahead.
  const std::size_t end_ =
      text_.size() > kTailLookahead ? text_.size() - kTailLookahead : 0;

  // Reads the note whose letter stands at `pos` up to the character that
  // ends it and writes it; returns that character's position. A note still
  // open at end_ is never written. Its state lives in locals: no command
  // runs while a note is open, so the settings it reads hold still.
  std::size_t ReadNote(std::size_t pos) {
    const std::size_t end = end_;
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
    // The last character the note read: its letter, accidental, length,
    // ties and marks.
    [[maybe_unused]] std::size_t last = letter_pos;
    [[maybe_unused]] int accidental = 0;
    if constexpr (Observer::kListens) {
      accidental = compiler::Accidental(At(letter_pos + 1));
      if (accidental != 0) last = letter_pos + 1;
    }
    while (++pos < end) {
      const char32_t c = text_[pos];
      const NoteChar kind = NoteCharOf(c);
      if (kind == NoteChar::kEnd) {
        if (tie_pending) {
          note_length = gate_base_length + default_length_;
          gate_base_length = note_length;
          if constexpr (Observer::kListens)
            observer_.OnLength(slot_, default_length_);
        }
        if constexpr (Observer::kListens) {
          observer_.OnNote(slot_, HeardNote{.letter = letter_pos,
                                            .last = last,
                                            .pitch = pitch,
                                            .accidental = accidental,
                                            .ticks = note_length,
                                            .velocity = this->velocity_,
                                            .channel = this->channel_,
                                            .chord = chord});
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
          if constexpr (Observer::kListens) {
            last = pos;
            observer_.OnLength(slot_, note_length);
          }
        } else if (tie_pending) {
          tie_pending = false;
          const double added = ReadLength(text_, &pos);
          note_length = gate_base_length + added;
          gate_base_length = note_length;
          if constexpr (Observer::kListens) {
            last = pos;
            observer_.OnLength(slot_, added);
          }
        } else if constexpr (Observer::kListens) {
          observer_.OnPassed(slot_, pos);
        }
        continue;
      }
      if (tie_pending) {
        tie_pending = false;
        note_length = gate_base_length + default_length_;
        gate_base_length = note_length;
        if constexpr (Observer::kListens)
          observer_.OnLength(slot_, default_length_);
      }
      if (c == U'0') {
        chord = true;
      } else if (c == U'=') {
        full_length = true;
      } else if (c == U'+') {
        tie_pending = true;
        length_given = true;
      } else if constexpr (Observer::kListens) {
        // The accidental right after the letter was read with it.
        if (pos != letter_pos + 1 || (c != U'#' && c != U'!'))
          observer_.OnPassed(slot_, pos);
        continue;
      }
      if constexpr (Observer::kListens) last = pos;
    }
    return pos;
  }
};

template <typename Observer>
bool CompileOne(std::u32string_view text, int slot, BankMode& bank_mode,
                SmfWriter& writer, std::size_t max_end, Observer& observer) {
  return PartCompiler<Observer>(text, slot, bank_mode, writer, observer)
      .Run(max_end);
}

}  // namespace

bool CompilePart(std::u32string_view text, int slot, BankMode& bank_mode,
                 SmfWriter& writer, std::size_t max_end) {
  NoObserver observer;
  return CompileOne(text, slot, bank_mode, writer, max_end, observer);
}

template <typename Observer>
int CompileParts(const PartTable& parts, SmfWriter& writer,
                 std::size_t max_file_bytes, Observer& observer) {
  max_file_bytes = std::min(max_file_bytes, kMaxFileBytes);
  int tracks_after = CountTracks(parts);
  BankMode bank_mode = BankMode::kMsb;
  int cut_slot = 0;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    if (parts[slot].empty()) continue;
    --tracks_after;
    // Room for this track's chunk and an empty chunk for every later one,
    // whatever the bound.
    const std::size_t reserved = kEmptyTrackBytes * (tracks_after + 1);
    const std::size_t max_end =
        std::max(writer.size() + reserved, max_file_bytes) -
        kEmptyTrackBytes * tracks_after;
    // After a cut, the tracks are written without events.
    const std::u32string_view text =
        cut_slot == 0 ? std::u32string_view(parts[slot]) : std::u32string_view();
    if (!CompileOne(text, slot, bank_mode, writer, max_end, observer) &&
        cut_slot == 0)
      cut_slot = slot;
  }
  return cut_slot;
}
template int CompileParts(const PartTable&, SmfWriter&, std::size_t,
                          NoObserver&);
template int CompileParts(const PartTable&, SmfWriter&, std::size_t,
                          CompilerObserver&);

int CompileParts(const PartTable& parts, SmfWriter& writer,
                 std::size_t max_file_bytes) {
  NoObserver observer;
  return CompileParts(parts, writer, max_file_bytes, observer);
}

std::string CompilePartText(std::u32string_view text, int slot) {
  std::string chunk;
  SmfWriter writer(&chunk);
  BankMode bank_mode = BankMode::kMsb;
  CompilePart(text, slot, bank_mode, writer);
  return chunk.substr(kChunkHeaderBytes);
}

}  // namespace gakufu

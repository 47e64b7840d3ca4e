// The check of a score: the conversion once more with every note and every
// passed-over piece of text traced back to its line and column, so that a
// writer learns what became of each part of the score, and an editor can
// jump to it.
#ifndef GAKUFU_CHECK_CHECK_H_
#define GAKUFU_CHECK_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "score/places.h"

namespace gakufu {

// One sounding note, as written to the file. Kept small: a large score has
// hundreds of thousands of them.
struct CheckNote {
  double start_tick = 0;
  double length_ticks = 0;     // from note-on to its note-off (or track end)
  SourcePosition at;           // its note letter; line 0: none
  // Just past the text that made it (the letter through its accidental,
  // length and ties, or the whole word it was written for); line 0: none.
  SourcePosition end;
  SourcePosition recalled_at;  // the "同" that brought it; line 0: none
  std::uint8_t track = 0;      // the track chunk, from 1
  std::uint8_t part = 0;       // the part (slot) it came from
  std::uint8_t key = 0;
  std::uint8_t velocity = 0;
};

struct CheckTrack {
  int part = 0;
  int channel = 0;            // 1 to 16, of its notes (10 after りずむ)
  std::vector<int> programs;  // the instruments it selects, each once
  int notes = 0;
  std::optional<int> lowest_key;  // none without a note
  std::optional<int> highest_key;
  double length_ticks = 0;
  double seconds = 0;  // at the tempi of the whole score
};

struct Finding {
  std::optional<SourcePosition> at;  // none: the whole score
  std::string kind;                  // stable ASCII identifier
  std::string message;               // one short Japanese sentence, UTF-8
  std::optional<SourcePosition> end;  // just past what it is about
};

// A tempo event: from `tick` on, a quarter note lasts `microseconds`.
struct TempoChange {
  double tick = 0;
  double microseconds = 0;
};

struct CheckResult {
  std::string midi;  // byte for byte what the ordinary conversion writes
  int track_count = 0;
  std::vector<std::string> notices;
  std::vector<CheckTrack> tracks;
  std::vector<CheckNote> notes;  // by track, then in order of note-on
  std::vector<Finding> findings;  // in order of position
  // Every track's tempo events together, in order of time (a tempo event
  // acts on all tracks).
  std::vector<TempoChange> tempi;
};

// How much a check tells of the notes: each with its time and place (as
// the JSON report and the page show them), or only their tracks' counts
// and ranges (as the text report does, which never lists a note).
enum class NoteDetail { kEveryNote, kTracksOnly };

// Converts `text` (a decoded score) with `options` as the ordinary
// conversion does, and reports on it. `undecodable` lists the characters of
// `text` that stand for bytes the decoder could not read. With
// NoteDetail::kTracksOnly, `notes` stays empty; all else is the same.
CheckResult CheckScore(std::u32string_view text,
                       const ConversionOptions& options = {},
                       std::span<const std::size_t> undecodable = {},
                       NoteDetail detail = NoteDetail::kEveryNote);

// Where a report goes, a piece at a time: the core does no I/O, and a
// report as long as the notes of a large score is never held whole.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // False when the text could not be taken (a full disk, a reader that
  // has gone); nothing more is written then.
  virtual bool Write(std::string_view text) = 0;
};

// Gathers the small pieces of a report into blocks for a sink, so that a
// report costs one block of memory and few writes however long it is.
// After the sink has refused a block, the rest is dropped.
class BlockWriter {
 public:
  explicit BlockWriter(TextSink& sink);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  BlockWriter& operator<<(std::string_view text);
  BlockWriter& operator<<(char c) { return *this << std::string_view(&c, 1); }
  BlockWriter& operator<<(long long number);
  BlockWriter& operator<<(int number) {
    return *this << static_cast<long long>(number);
  }
  // Hands what is gathered to the sink; false once the sink has refused.
  bool Flush();
  bool ok() const { return ok_; }

 private:
  TextSink& sink_;
  std::string block_;
  bool ok_ = true;
};

// The whole result as UTF-8 JSON (the MIDI bytes left out), written to
// `out` as it is made; the shape is described in the README. `file_name`
// must be UTF-8. False when the sink refused a piece.
bool WriteCheckResultJson(const CheckResult& result, std::string_view file_name,
                          TextSink& out);

// The same JSON as one string, for callers that keep it (the playground).
std::string CheckResultJson(const CheckResult& result,
                            std::string_view file_name);

}  // namespace gakufu

#endif  // GAKUFU_CHECK_CHECK_H_

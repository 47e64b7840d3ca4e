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
#include "midi/tempo_map.h"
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
  // The innermost recall that brought it, an index into
  // CheckResult::recalls; kNoRecall: none.
  std::uint32_t recall = 0xFFFFFFFF;
};

inline constexpr std::uint32_t kNoRecall = 0xFFFFFFFF;

// A recall ("同") that brought a phrase's notes, and the recall that
// brought the phrase it stands in, if any: a note's recalls, from the
// innermost out to the one in its part's own text.
struct CheckRecall {
  SourcePosition at;
  std::uint32_t outer = kNoRecall;  // an index into CheckResult::recalls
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

struct CheckResult {
  std::string midi;  // byte for byte what the ordinary conversion writes
  int track_count = 0;
  std::vector<std::string> notices;
  std::vector<CheckTrack> tracks;
  std::vector<CheckNote> notes;  // by track, then in order of note-on
  std::vector<CheckRecall> recalls;  // every recall made, in that order
  std::vector<Finding> findings;  // in order of position
  // What a teacher would point out where the score plays as written (see
  // check/hints.h), in order of position; kind names the hint.
  std::vector<Finding> hints;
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

}  // namespace gakufu

#endif  // GAKUFU_CHECK_CHECK_H_

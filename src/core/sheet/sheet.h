// The score as sheet music sees it: every part's notes, chords and rests
// with the lengths the score wrote for them, its bar lines, tempo marks and
// instruments, read by the conversion's own stages and compiler.
#ifndef GAKUFU_SHEET_SHEET_H_
#define GAKUFU_SHEET_SHEET_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "midi/smf_writer.h"
#include "score/places.h"

namespace gakufu {

// Times on the sheet count thirds of a tick: every length the notation can
// write is a whole number of them ("33", a triplet of triplets, is 21⅓
// ticks), so sums never drift. A quarter note is 288.
inline constexpr int kSheetUnitsPerTick = 3;
inline constexpr int kSheetDivisions = kDivision * kSheetUnitsPerTick;

// A note as it is drawn: the key it sounds, spelled with the letter the
// score wrote where that letter can name it (ど# is C sharp, れ! D flat).
struct SheetPitch {
  std::uint8_t key = 0;
  char step = 'C';          // "A" to "G"
  std::int8_t alter = 0;    // semitones, -2 to 2
  std::int8_t octave = 4;   // as in scientific pitch: key 60 is C4
  SourcePosition at;        // its letter; line 0: none
  SourcePosition end;       // just past its text (or the word it stands for)
};

// A note, a chord or a rest, from its onset for its written length. A
// chord is drawn with the length of its last note, the one that moves the
// time on; notes that are silent (rests, keys outside 0 to 127) are left
// out of `pitches`, and an event without pitches is a rest.
struct SheetEvent {
  std::int64_t onset = 0;  // units from the start of the part
  std::int64_t length = 0;
  // The lengths the score tied together with "+", in order; they add up to
  // `length`.
  std::vector<std::int64_t> pieces;
  std::vector<SheetPitch> pitches;
  std::uint8_t velocity = 0;
  bool drum = false;  // on the rhythm channel
  // The chord symbol the score wrote for it (Ｃ, Ａｍ, Ｂ♭7), "" if none.
  std::string chord_symbol;
};

struct SheetTempo {
  std::int64_t at = 0;
  double per_minute = 0;  // quarter notes a minute, as the score wrote it
};

struct SheetProgram {
  std::int64_t at = 0;
  int program = 0;    // counted from 0
  std::string name;   // as the score wrote it (an instrument name or 楽器N)
};

struct SheetPart {
  int slot = 0;
  std::vector<SheetEvent> events;      // in order of onset
  std::vector<std::int64_t> bars;      // where the score wrote "|"
  std::vector<SheetTempo> tempi;
  std::vector<SheetProgram> programs;  // the instruments it selects
  std::int64_t end = 0;                // where its last written note ends
  // The names of the drums as the score wrote them, by key ("" if none).
  std::vector<std::string> drum_names = std::vector<std::string>(128);
};

struct Sheet {
  std::vector<SheetPart> parts;  // the played parts, by slot
  std::vector<std::string> notices;
};

// Reads the decoded score `text` as the conversion does with `options`,
// the stages' notices and the file's bound included.
Sheet ReadSheet(std::u32string_view text, const ConversionOptions& options = {});

}  // namespace gakufu

#endif  // GAKUFU_SHEET_SHEET_H_

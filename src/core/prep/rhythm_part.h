// The rhythm stage: drum names become notes for the rhythm channel, in part
// 10 and in every part that holds the rhythm word; every non-empty part is
// closed with ten bar marks that later stages read as look-ahead.
#ifndef GAKUFU_PREP_RHYTHM_PART_H_
#define GAKUFU_PREP_RHYTHM_PART_H_

#include <span>
#include <string_view>
#include <vector>

#include "score/origins.h"
#include "score/part_table.h"

namespace gakufu {

// Converts the drum names of part 10 and of every part that holds the
// rhythm word "りずむ", then closes each non-empty slot 0 to 16 with ten "|".
// A part whose conversion would grow the score past the budget keeps its
// drum names as written from the name that would have passed it on; the
// slots where that happened are returned in ascending order.
template <typename Origins>
void PrepareRhythmParts(PartTable& parts, OriginTable<Origins>& at,
                        ExpansionBudget& budget, StageLog& log);
std::vector<int> PrepareRhythmParts(PartTable& parts, ExpansionBudget& budget);
std::vector<int> PrepareRhythmParts(PartTable& parts);  // the default budget
// Converts the drum names of slot 10 in place: each becomes its note,
// preceded by the octave command "おく" and the drum's octave when that
// differs from the octave of the drum before (5 at the start).
void ConvertDrumNames(PartTable& parts);

struct DrumName {
  std::u32string_view name;  // folded; 3 characters in rows 1 to 30, then 2
  std::u32string_view note;
  int octave;  // 12 * octave + the note's semitone is the General MIDI key
  std::u32string_view spelled;  // one way a score writes it
};

// Every drum name, three-character names first: where names of both
// lengths start at a position, the first row that fits is the one taken.
std::span<const DrumName> DrumNameTable();

}  // namespace gakufu

#endif  // GAKUFU_PREP_RHYTHM_PART_H_

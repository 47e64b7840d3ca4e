// The start marker: every part is cut at the time where the first "S" of
// the marked part stands, keeping the commands written before it.
#ifndef GAKUFU_PREP_START_MARKER_H_
#define GAKUFU_PREP_START_MARKER_H_

#include <cstddef>
#include <vector>

#include "score/origins.h"
#include "score/part_table.h"

namespace gakufu {

// The rests that fill the rest of a note sounding on past the start time
// are paid from the budget; a part whose note they could not fill
// completely is returned (in ascending order), and its later notes start
// that much early.
std::vector<int> StartFromMarker(PartTable& parts, int marked_slot,
                                 ExpansionBudget& budget);
// The same over origins, the cuts logged.
template <typename Origins>
void StartFromMarker(PartTable& parts, OriginTable<Origins>& at,
                     int marked_slot, ExpansionBudget& budget, StageLog& log);
std::vector<int> StartFromMarker(PartTable& parts, int marked_slot);  // the default budget
// Every part cut at the time where the note whose letter is at `letter`
// of part `slot` starts, as if the marker stood just before it (slot 0:
// past the last note, where nothing is left to play). The score's own
// markers are not looked at.
template <typename Origins>
void StartBeforeNote(PartTable& parts, OriginTable<Origins>& at, int slot,
                     std::size_t letter, ExpansionBudget& budget,
                     StageLog& log);

}  // namespace gakufu

#endif  // GAKUFU_PREP_START_MARKER_H_

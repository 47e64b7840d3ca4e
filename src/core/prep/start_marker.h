// The start marker: every part is cut at the time where the first "S" of
// the marked part stands, keeping the commands written before it.
#ifndef GAKUFU_PREP_START_MARKER_H_
#define GAKUFU_PREP_START_MARKER_H_

#include "score/part_table.h"

namespace gakufu {

void StartFromMarker(PartTable& parts, int marked_slot);

}  // namespace gakufu

#endif  // GAKUFU_PREP_START_MARKER_H_

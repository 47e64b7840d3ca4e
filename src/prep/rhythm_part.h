// The rhythm stage: drum names become notes for the rhythm channel, in part
// 10 and in every part that holds the rhythm word; every non-empty part is
// closed with ten bar marks that later stages read as look-ahead.
#ifndef GAKUFU_PREP_RHYTHM_PART_H_
#define GAKUFU_PREP_RHYTHM_PART_H_

#include "score/part_table.h"

namespace gakufu {

void PrepareRhythmParts(PartTable& parts);
// Converts the drum names of slot 10 in place.
void ConvertDrumNames(PartTable& parts);

}  // namespace gakufu

#endif  // GAKUFU_PREP_RHYTHM_PART_H_

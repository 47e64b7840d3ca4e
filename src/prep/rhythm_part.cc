// The rhythm stage.
#include "prep/rhythm_part.h"

namespace gakufu {

void PrepareRhythmParts(PartTable& parts) {
  for (auto& text : parts)
    if (!text.empty()) text += U"||||||||||";
}

void ConvertDrumNames(PartTable&) {}

}  // namespace gakufu

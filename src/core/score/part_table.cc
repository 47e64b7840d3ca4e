// Counting the parts that become tracks.
#include "score/part_table.h"

namespace gakufu {

int CountTracks(const PartTable& parts) {
  int count = 0;
  for (int slot = 1; slot < kSlotCount; ++slot)
    if (!parts[slot].empty()) ++count;
  return count;
}

}  // namespace gakufu

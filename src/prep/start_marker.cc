// The start marker.
#include "prep/start_marker.h"

namespace gakufu {

void StartFromMarker(PartTable&, int) {}

}  // namespace gakufu

// The track compiler.
#include "midi/track_compiler.h"

namespace gakufu {

void CompileParts(const PartTable&, SmfWriter&) {}

}  // namespace gakufu

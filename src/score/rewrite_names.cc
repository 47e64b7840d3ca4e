// Instrument and chord name rewriting.
#include "score/rewrite_names.h"

namespace gakufu {

void RewriteNames(PartTable&) {}

}  // namespace gakufu

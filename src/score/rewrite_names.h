// Rewrites instrument names and chord symbols in parts 1 to 16 into the
// notation the track compiler reads; "仮" becomes a stock drum pattern.
#ifndef GAKUFU_SCORE_REWRITE_NAMES_H_
#define GAKUFU_SCORE_REWRITE_NAMES_H_

#include "score/part_table.h"

namespace gakufu {

void RewriteNames(PartTable& parts);

}  // namespace gakufu

#endif  // GAKUFU_SCORE_REWRITE_NAMES_H_

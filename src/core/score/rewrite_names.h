// Rewrites instrument names and chord symbols in parts 1 to 16 into the
// notation the track compiler reads; "仮" becomes a stock drum pattern.
#ifndef GAKUFU_SCORE_REWRITE_NAMES_H_
#define GAKUFU_SCORE_REWRITE_NAMES_H_

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "score/origins.h"
#include "score/part_table.h"

namespace gakufu {

// At each position the longest name that starts there is replaced, and the
// scan goes on in the original text after it. Slot 0 and empty slots are
// left alone. A part whose rewritten text would grow by more than the
// budget has left keeps the rest of its text unchanged from the name that
// would have passed it; the slots where that happened are returned in
// ascending order (with origins kept: logged where they happened).
template <typename Origins>
void RewriteNames(PartTable& parts, OriginTable<Origins>& at,
                  ExpansionBudget& budget, StageLog& log);
std::vector<int> RewriteNames(PartTable& parts, ExpansionBudget& budget);
std::vector<int> RewriteNames(PartTable& parts);  // the default budget

struct NameRewrite {
  std::u32string_view key;          // folded, 1 to 15 characters
  std::u32string_view replacement;  // never empty
  // One way a score writes it (the help shows it); empty where the key
  // is written as it stands (chord symbols, "仮").
  std::u32string_view spelled = {};
};

// Every name RewriteNames knows, in table order; no key is repeated. Tests
// hold the fast matching up against a plain walk over this table.
std::span<const NameRewrite> NameRewriteTable();

}  // namespace gakufu

#endif  // GAKUFU_SCORE_REWRITE_NAMES_H_

// The phrase pass: records phrases written as *n:...] and recalls them at
// each "同"; closes every non-empty part with the part tail and reports the
// highest part that holds the start marker.
#ifndef GAKUFU_PREP_PHRASES_H_
#define GAKUFU_PREP_PHRASES_H_

#include <cstddef>
#include <vector>

#include "score/origins.h"
#include "score/part_table.h"

namespace gakufu {

struct PhraseScanResult {
  int start_slot = 0;                 // 0: no start marker
  std::vector<int> cut_short_slots;   // parts whose recalls hit the budget
};

// From the first recall that would grow the score past the budget on, a
// part's recalls still record their "同" but insert nothing.
PhraseScanResult ScanPhrases(PartTable& parts, ExpansionBudget& budget);
// The same over origins: returns the marked part and logs the cuts (and,
// with origins kept, what the check reports).
template <typename Origins>
int ScanPhrases(PartTable& parts, OriginTable<Origins>& at,
                ExpansionBudget& budget, StageLog& log);
PhraseScanResult ScanPhrases(PartTable& parts);  // the default budget

}  // namespace gakufu

#endif  // GAKUFU_PREP_PHRASES_H_

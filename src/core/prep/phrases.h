// The phrase pass: records phrases written as *n:...] and recalls them at
// each "同"; closes every non-empty part with the part tail and reports the
// highest part that holds the start marker.
#ifndef GAKUFU_PREP_PHRASES_H_
#define GAKUFU_PREP_PHRASES_H_

#include <cstddef>
#include <vector>

#include "score/part_table.h"

namespace gakufu {

struct PhraseScanResult {
  int start_slot = 0;                 // 0: no start marker
  std::vector<int> cut_short_slots;   // parts whose recalls hit the budget
};

// From the first recall that would grow the score past the budget on, a
// part's recalls still record their "同" but insert nothing.
PhraseScanResult ScanPhrases(PartTable& parts, ExpansionBudget& budget);
PhraseScanResult ScanPhrases(PartTable& parts);  // the default budget

}  // namespace gakufu

#endif  // GAKUFU_PREP_PHRASES_H_

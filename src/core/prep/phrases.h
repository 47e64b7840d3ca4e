// The phrase pass: records phrases written as *n:...] and recalls them at
// each "同"; closes every non-empty part with the part tail and reports the
// highest part that holds the start marker.
#ifndef GAKUFU_PREP_PHRASES_H_
#define GAKUFU_PREP_PHRASES_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "score/part_table.h"

namespace gakufu {

// An eighth rest and ten bar marks, appended to every non-empty part.
inline constexpr std::u32string_view kPartTail = U"H8||||||||||";

struct PhraseScanResult {
  int start_slot = 0;                 // 0: no start marker
  std::vector<int> cut_short_slots;   // parts whose recalls hit the limit
};

PhraseScanResult ScanPhrases(PartTable& parts,
                             std::size_t max_part_length = kMaxPartLength);

}  // namespace gakufu

#endif  // GAKUFU_PREP_PHRASES_H_

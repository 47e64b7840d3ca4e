// The stages that turn a read score into MIDI bytes, in their fixed order.
// Pure: no files, no desktop; the driver and the fuzzer both call it.
#ifndef GAKUFU_CONVERT_CONVERSION_H_
#define GAKUFU_CONVERT_CONVERSION_H_

#include <cstddef>
#include <string>
#include <vector>

#include "score/part_table.h"

namespace gakufu {

struct ConversionResult {
  std::string midi;                  // the whole file
  int track_count = 0;
  std::vector<std::string> notices;  // one sentence each, for stderr
};

// The notices of a part that a stage stopped growing at the limit.
std::string RewriteCutNotice(int slot);
std::string PhraseCutNotice(int slot);

// Writes the header for the tracks counted in `parts`, then (when there is
// any) runs name rewriting, the rhythm, phrase and start-marker stages and
// compiles one track per non-empty part 1 to 16. The stages that lengthen a
// part stop at `max_part_length` characters (the fuzzer lowers it to reach
// that limit quickly).
ConversionResult ConvertParts(PartTable parts, bool rewrite_names,
                              std::size_t max_part_length = kMaxPartLength);

}  // namespace gakufu

#endif  // GAKUFU_CONVERT_CONVERSION_H_

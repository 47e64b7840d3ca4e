// The ranges looked up by program.
#include "check/instrument_ranges.h"

namespace gakufu {

// Every program has its row, in order.
consteval bool EveryProgramOnce() {
  int next = 0;
  for (const InstrumentRange& row : kProgramRanges) {
    if (row.first_program != next || row.last_program < row.first_program ||
        row.low > row.high)
      return false;
    next = row.last_program + 1;
  }
  return next == 128;
}
static_assert(EveryProgramOnce());

const InstrumentRange& RangeOfProgram(int program) {
  for (const InstrumentRange& row : kProgramRanges)
    if (program <= row.last_program) return row;
  return kProgramRanges[0];
}

}  // namespace gakufu

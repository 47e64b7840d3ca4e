// The run sequence of one conversion: finding the score, reading it, writing the MIDI file beside it and
// handing that file to the desktop.
#ifndef GAKUFU_APP_DRIVER_H_
#define GAKUFU_APP_DRIVER_H_

#include <ostream>
#include <string>
#include <vector>

#include "app/run_context.h"

namespace gakufu {

// Runs one conversion and returns the process exit status: 0 for a normal
// end, non-zero when the run ended with a box or could not write its file
// (running out of memory included: it ends with a box as well). Several
// scores sent together (Explorer's 送る with more than one selected, or
// several dropped on the program) are converted one after the other, and
// only the last is played; the status is non-zero if any of them failed.
// Progress and problems that need no box go to `err`.
int RunConversion(const RunContext& context, Services& services,
                  std::ostream& err);

// The arguments joined by single blanks: the argument text.
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace gakufu

#endif  // GAKUFU_APP_DRIVER_H_

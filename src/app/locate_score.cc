// Finding the score and guiding the user.
#include "app/locate_score.h"

namespace gakufu {

std::string LocateScore(const RunContext&, Services&) { return ""; }
std::string FindNewestScore(Services&) { return std::string(kNone); }
void OpenOperationGuide(const RunContext&, Services&) {}

}  // namespace gakufu

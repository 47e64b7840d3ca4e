// Finding the score when none is named: the newest recent document whose
// name marks it as a score, else "楽譜.txt" in the documents folder, else
// guidance boxes and, on request, the operation guide.
#ifndef GAKUFU_APP_LOCATE_SCORE_H_
#define GAKUFU_APP_LOCATE_SCORE_H_

#include <string>
#include <string_view>

#include "app/run_context.h"

namespace gakufu {

// The value a search gives when it finds nothing.
inline constexpr std::string_view kNone = "なし";

// The path of the score to convert, or "" when the guidance has been shown
// and the run is to end.
std::string LocateScore(const RunContext& context, Services& services);

// The newest recent score, or kNone.
std::string FindNewestScore(Services& services);

void OpenOperationGuide(const RunContext& context, Services& services);

}  // namespace gakufu

#endif  // GAKUFU_APP_LOCATE_SCORE_H_

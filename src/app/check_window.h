// `gakufu --check-window SCORE`: the check for whoever has no console, as
// the right-click command "gakufu で確かめる" runs it: what the conversion
// passes over, in a box when it is short, else in a text file opened in
// the editor, with what to do next.
#ifndef GAKUFU_APP_CHECK_WINDOW_H_
#define GAKUFU_APP_CHECK_WINDOW_H_

#include <cstddef>

#include "app/invocation.h"
#include "app/run_context.h"

namespace gakufu {

// The most findings a box lists; more go to a text file.
inline constexpr std::size_t kFindingsInBox = 10;

// Checks the score the command line names ("#" in front of the path
// keeps the names as written, as in the ordinary run) and
// shows the report. A long report is written to
// `context.report_dir_prefix` as "<score's name less .txt>の確認.txt"
// (UTF-8 with a byte-order mark and CR LF, which every Notepad reads) and
// opened. Returns 0 when nothing was found, 1 when there are findings, 2
// when the score could not be read (with a box saying why).
int RunCheckWindow(const Invocation& invocation, const RunContext& context,
                   Services& services);

}  // namespace gakufu

#endif  // GAKUFU_APP_CHECK_WINDOW_H_

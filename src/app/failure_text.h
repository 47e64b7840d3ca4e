// The pieces of the failure messages: paths shown safely, and the cause of
// a failed step in the user's words.
#ifndef GAKUFU_APP_FAILURE_TEXT_H_
#define GAKUFU_APP_FAILURE_TEXT_H_

#include <string>
#include <string_view>

#include "app/invocation.h"
#include "platform/status.h"

namespace gakufu {

// `path` with every control character written as \xNN (and a byte that is
// no UTF-8 the same way), so that a file name cannot move the cursor,
// retitle or clear a terminal, or turn the text around, where the message
// is shown.
std::string PrintablePath(std::string_view path);

// One sentence on why the step failed ("ディスクの空き容量が足りません。").
std::string CauseText(const Status& status);

// What the failed step was doing, which decides what the user can do.
enum class FailedAction { kReadScore, kWriteOutput, kOpenOutput };

// One sentence on what to do next ("いらないファイルを削除して…"), or ""
// where CauseText has said it already.
std::string NextStepText(const Status& status, FailedAction action);

// For a named score that was not found: when its name as written began
// with "-", that "-" was read as the switch, and a name such as "--chek"
// is a switch word mistyped. Says so, and how to name a file whose name
// begins with "-"; "" for any other name.
std::string DashNameHint(const NamedScore& named);

}  // namespace gakufu

#endif  // GAKUFU_APP_FAILURE_TEXT_H_

// `gakufu --check [--json] [--start LINE:COLUMN] [#]SCORE`: reports what
// the conversion makes of a score (played from that place), in the form
// compilers use (FILE:LINE:COLUMN: message), and writes no file.
#ifndef GAKUFU_APP_CHECK_COMMAND_H_
#define GAKUFU_APP_CHECK_COMMAND_H_

#include <ostream>
#include <string>

#include "app/invocation.h"
#include "check/check.h"
#include "platform/file_service.h"
#include "platform/output_stream.h"

namespace gakufu {

// One line on a track: its part and channel, notes, range, instruments
// and length ("ぱーと1（チャンネル1）: 音符 48 個、音域 60〜72、…").
std::string TrackSummary(const CheckTrack& track);

// Runs the check, writes its report to `out` as it is made and closes it,
// and returns the exit status: 0 when nothing was found, 1 when there are
// findings, 2 when the score cannot be read or the report cannot be
// written (memory running out included), with a message on `err`. A
// reader that closes its pipe early (`| head`) ends the report quietly,
// with the status of the findings.
int RunCheckCommand(const Invocation& invocation,
                    const std::string& current_dir_prefix, FileService& files,
                    OutputStream& out, std::ostream& err);

}  // namespace gakufu

#endif  // GAKUFU_APP_CHECK_COMMAND_H_

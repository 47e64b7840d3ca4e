// Reading a score that an editor may be saving at that very moment.
#ifndef GAKUFU_APP_READ_SCORE_H_
#define GAKUFU_APP_READ_SCORE_H_

#include <string>

#include "platform/file_service.h"
#include "score/decoding.h"

namespace gakufu {

// How often a score that changes while it is read is read in all.
inline constexpr int kScoreReadAttempts = 6;

// The score at `path`, decoded. A read that saw the file
// change (Cause::kChanged) is tried again after a short pause, a few
// times; a file still changing then is that failure, so that a
// half-saved score never replaces a good output.
Status ReadSteadyScore(FileService& files, const std::string& path,
                       DecodedScore* score);
// The same, its bytes as they are (the conversion decodes them as it reads
// them).
Status ReadSteadyBytes(FileService& files, const std::string& path,
                       std::string* bytes);

}  // namespace gakufu

#endif  // GAKUFU_APP_READ_SCORE_H_

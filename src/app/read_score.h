// Reading a score that an editor may be saving at that very moment, and
// finding the file a score's name stands for.
#ifndef GAKUFU_APP_READ_SCORE_H_
#define GAKUFU_APP_READ_SCORE_H_

#include <chrono>
#include <string>

#include "platform/file_service.h"
#include "score/decoding.h"

namespace gakufu {

// How long a score must have been left alone, by its modification time or
// by two reads this far apart that found the same bytes, before a read of
// it counts: an editor that saves in pieces pauses far less than this
// between them.
inline constexpr std::chrono::milliseconds kScoreQuietSpan{100};
// The longest a read waits in all for a score that goes on changing.
inline constexpr std::chrono::milliseconds kScoreMostWait{1500};

// The clock and the pauses of a steady read; tests give their own.
class ReadPace {
 public:
  virtual ~ReadPace() = default;
  // The time now, reckoned as file times are.
  virtual FileTime Now() = 0;
  virtual void Pause(std::chrono::milliseconds length) = 0;
};

// The system's clock, and pauses that sleep.
ReadPace& SystemReadPace();

// The score at `path`, read whole, as one version of the file: a read
// counts only when a second read finds the same bytes and the file had
// been left alone for kScoreQuietSpan. A file still being written is read
// again after pauses that grow; one that is still changing after
// kScoreMostWait, or whose reads never agree, is Cause::kChanged, so that
// a half-saved score never replaces a good output.
Status ReadSteadyBytes(FileService& files, const std::string& path,
                       std::string* bytes, ReadPace& pace = SystemReadPace());
// The same, decoded.
Status ReadSteadyScore(FileService& files, const std::string& path,
                       DecodedScore* score);

// The path a score named on the command line is read from: the name as
// given, else the name in the folder the run started in. A name that is
// no file in either place is read as given, so that the read says what
// is there instead: nothing, a folder, a pipe or a device.
std::string ScorePathToRead(FileService& files, const std::string& path,
                            const std::string& current_dir_prefix);

}  // namespace gakufu

#endif  // GAKUFU_APP_READ_SCORE_H_

// Reading a score again while an editor is still saving it.
#include "app/read_score.h"

#include <chrono>
#include <thread>

#include "platform/text_decoding.h"

namespace gakufu {

Status ReadSteadyBytes(FileService& files, const std::string& path,
                       std::string* bytes) {
  // An editor writes a score in milliseconds; the pauses double, so that
  // the last read comes more than half a second after the first, when an
  // empty file no longer counts as one being written.
  std::chrono::milliseconds pause(20);
  Status status;
  for (int attempt = 1;; ++attempt) {
    bytes->clear();
    status = files.ReadFileBytes(path, bytes);
    if (status.cause() != Cause::kChanged || attempt == kScoreReadAttempts)
      break;
    std::this_thread::sleep_for(pause);
    pause *= 2;
  }
  if (!status.ok()) bytes->clear();
  return status;
}

Status ReadSteadyScore(FileService& files, const std::string& path,
                       DecodedScore* score) {
  std::string bytes;
  const Status status = ReadSteadyBytes(files, path, &bytes);
  *score = DecodedScore();
  if (status.ok()) *score = DecodeScoreFile(bytes);
  return status;
}

}  // namespace gakufu

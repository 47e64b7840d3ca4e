// Reading a score again while an editor is still saving it.
#include "app/read_score.h"

#include <chrono>
#include <thread>

namespace gakufu {

Status ReadSteadyScore(FileService& files, const std::string& path,
                       std::u32string* text) {
  // An editor writes a score in milliseconds; the pauses double, so that
  // the last read comes more than half a second after the first, when an
  // empty file no longer counts as one being written.
  std::chrono::milliseconds pause(20);
  Status status;
  for (int attempt = 1;; ++attempt) {
    text->clear();
    status = files.ReadTextFile(path, text);
    if (status.cause() != Cause::kChanged || attempt == kScoreReadAttempts)
      break;
    std::this_thread::sleep_for(pause);
    pause *= 2;
  }
  if (!status.ok()) text->clear();
  return status;
}

}  // namespace gakufu

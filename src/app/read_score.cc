// Reading a score again while an editor is still saving it.
#include "app/read_score.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <thread>

#include "platform/text_decoding.h"

namespace gakufu {
namespace {

using std::chrono::milliseconds;

// The first pause after a read that saw the file change; each later one
// is twice as long, so that a slow writer is waited for without reading a
// large score over and over.
constexpr milliseconds kFirstPause{20};

class SystemPace final : public ReadPace {
 public:
  FileTime Now() override {
    return std::chrono::duration<double>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void Pause(milliseconds length) override {
    std::this_thread::sleep_for(length);
  }
};

// Whole milliseconds, rounded up, of a span in seconds; none for a span
// that has passed. A nanosecond less first, so that a span that is whole
// milliseconds but for the rounding of its sum is not taken as one more.
milliseconds Remaining(double seconds) {
  const double whole = std::ceil(seconds * 1000 - 1e-6);
  return milliseconds(whole > 0 ? static_cast<long long>(whole) : 0);
}

Status ChangedStatus(const std::string& path) {
  return Status::Error("cannot read", path, "still changing", Cause::kChanged);
}

}  // namespace

ReadPace& SystemReadPace() {
  static SystemPace pace;
  return pace;
}

Status ReadSteadyBytes(FileService& files, const std::string& path,
                       std::string* bytes, ReadPace& pace) {
  bytes->clear();
  const double quiet_span =
      std::chrono::duration<double>(kScoreQuietSpan).count();
  milliseconds waited(0);
  milliseconds growing = kFirstPause;
  // The last read that gave the file whole, told by its size and digest
  // (the score is not held twice), and when a read first found it.
  std::size_t last_size = 0, last_digest = 0;
  bool have_last = false;
  FileTime last_since = 0;
  for (;;) {
    const FileTime started = pace.Now();
    std::string got;
    const Status status = files.ReadFileBytes(path, &got);
    if (!status.ok() && status.cause() != Cause::kChanged) return status;
    milliseconds pause;
    if (!status.ok()) {
      // A read torn by a save: whatever it gave is no version at all.
      have_last = false;
      pause = growing;
      growing *= 2;
    } else {
      // How long the file is known to have been left alone when the read
      // began: since its modification time, and since an earlier read
      // that found the same bytes. An empty file's time says nothing: a
      // file saved in place is emptied a moment before the system gives
      // it the time of that.
      double quiet = 0;
      FileDates dates;
      if (!got.empty() && files.GetFileDates(path, &dates) &&
          dates.last_modified <= started)
        quiet = started - dates.last_modified;
      const std::size_t digest = std::hash<std::string_view>()(got);
      const bool same =
          have_last && got.size() == last_size && digest == last_digest;
      if (same) quiet = std::max(quiet, started - last_since);
      if (same && quiet >= quiet_span) {
        *bytes = std::move(got);
        return Status::Ok();
      }
      pause = Remaining(quiet_span - quiet);
      if (!same) {
        // Other bytes than the read before: the writer is still at work.
        if (have_last) {
          pause = std::max(pause, growing);
          growing *= 2;
        }
        last_size = got.size();
        last_digest = digest;
        have_last = true;
        last_since = pace.Now();
      }
    }
    if (waited >= kScoreMostWait) return ChangedStatus(path);
    pause = std::min(pause, kScoreMostWait - waited);
    // Only the first read of a file left alone long enough is followed by
    // none: the next one is the last or pauses itself.
    if (pause > milliseconds(0)) pace.Pause(pause);
    waited += pause;
  }
}

Status ReadSteadyScore(FileService& files, const std::string& path,
                       DecodedScore* score) {
  std::string bytes;
  const Status status = ReadSteadyBytes(files, path, &bytes);
  *score = DecodedScore();
  if (status.ok()) *score = DecodeScoreFile(bytes);
  return status;
}

std::string ScorePathToRead(FileService& files, const std::string& path,
                            const std::string& current_dir_prefix) {
  if (files.FileExists(path)) return path;
  if (files.FileExists(current_dir_prefix + path))
    return current_dir_prefix + path;
  return path;
}

}  // namespace gakufu

// Reading a score on the real disk while another program saves it: the
// read gives the older score whole, the newer one whole, or says that the
// file changed; never part of either. The score is a few megabytes, so
// that a save takes long enough to be caught in the middle.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/read_score.h"
#include "platform/file_service.h"
#include "support/files.h"

namespace gakufu {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::size_t kMegabyte = 1 << 20;

// Writes `bytes` to the open file in pieces of `piece` bytes, pausing
// `gap` after each but the last; false when a write fails.
bool WriteInPieces(int fd, const std::string& bytes, std::size_t piece,
                   milliseconds gap) {
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    if (at > 0) std::this_thread::sleep_for(gap);
    const std::size_t size = std::min(piece, bytes.size() - at);
    if (write(fd, bytes.data() + at, size) != static_cast<ssize_t>(size))
      return false;
  }
  return true;
}

// An editor that saves in place: the file truncated, then written again,
// in one write or in pieces.
struct Saving {
  const char* name;
  std::size_t piece;  // bytes a write
  milliseconds gap;   // pause between two writes
};

TEST(ReadScorePosixTest, AScoreSavedWhileItIsReadIsNeverReadInPart) {
  std::string pattern =
      (fs::temp_directory_path() / "gakufu-saving-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path path = dir / "曲楽譜.txt";
  // Two versions that no mix of them equals.
  const std::string older(4 * kMegabyte, 'a');
  const std::string newer(5 * kMegabyte, 'b');
  const Saving savings[] = {
      {"truncated and written at once", newer.size(), milliseconds(0)},
      {"written in 1 MB pieces 10 ms apart", kMegabyte, milliseconds(10)},
  };
  constexpr int kRuns = 10;
  std::unique_ptr<FileService> files = NewFileService();
  for (const Saving& saving : savings) {
    SCOPED_TRACE(saving.name);
    int whole = 0, changed = 0;
    for (int run = 0; run < kRuns; ++run) {
      WriteFile(path, older);
      // The older version saved long ago, as a score is before it is
      // edited again.
      const struct timespec long_ago[2] = {{.tv_sec = 1, .tv_nsec = 0},
                                           {.tv_sec = 1, .tv_nsec = 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
      std::atomic<bool> saved = true;
      std::thread editor([&] {
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        saved = fd >= 0 && WriteInPieces(fd, newer, saving.piece, saving.gap);
        if (fd >= 0) close(fd);
      });
      // The read begins at a different moment of the save in each run.
      std::this_thread::sleep_for(std::chrono::microseconds(
          run * (saving.gap.count() > 0 ? 5000 : 300)));
      std::string bytes;
      const Status status = ReadSteadyBytes(*files, path.string(), &bytes);
      editor.join();
      ASSERT_TRUE(saved);
      if (status.ok() && (bytes == older || bytes == newer)) {
        ++whole;
      } else if (status.cause() == Cause::kChanged) {
        EXPECT_EQ(bytes, "");
        ++changed;
      } else {
        ADD_FAILURE() << "run " << run << " read part of a version: "
                      << status.ToString() << ", " << bytes.size() << " bytes";
      }
    }
    RecordProperty(std::string(saving.name) + ": whole", whole);
    RecordProperty(std::string(saving.name) + ": changed", changed);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gakufu

// Replacing the output file on POSIX: the new bytes arrive whole or not at
// all. The failures are made in ways that hold for root as well (tests may
// run as root, where permission bits stop nothing): a parent that is a
// file, a target that is a folder, and a file-size limit that makes the
// write itself fail part-way, as a full disk does.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_service.h"
#include "support/files.h"

namespace gakufu {
namespace {

namespace fs = std::filesystem;

// Lowers the file-size limit while it lives; a write past the limit then
// fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_;
  void (*old_handler_)(int);
};

class FileServicePosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "gakufu-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::unique_ptr<FileService> files_ = NewFileService();
};

TEST_F(FileServicePosixTest, WritesAndReplacesWhole) {
  const std::string path = (dir_ / "曲演奏.mid").string();
  const std::string first(100000, 'a');
  ASSERT_TRUE(files_->ReplaceFile(path, first).ok());
  EXPECT_EQ(ReadFile(path), first);
  // A shorter file in place of a longer one keeps nothing of the old one.
  ASSERT_TRUE(files_->ReplaceFile(path, "MThd").ok());
  EXPECT_EQ(ReadFile(path), "MThd");
  ASSERT_TRUE(files_->ReplaceFile(path, "").ok());
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"曲演奏.mid"});
}

TEST_F(FileServicePosixTest, FailuresNameThePathKeepTheOldFileAndLeaveNoTemp) {
  const std::string old_bytes = "old file";
  const std::string new_bytes(20000, 'n');
  const fs::path kept = dir_ / "曲演奏.mid";
  std::ofstream(kept, std::ios::binary) << old_bytes;
  std::ofstream(dir_ / "file", std::ios::binary) << "x";
  fs::create_directories(dir_ / "folder演奏.mid" / "inside");

  struct Case {
    const char* name;
    fs::path target;
    rlim_t size_limit;  // 0: none
  };
  const Case cases[] = {
      {"parent is a file", dir_ / "file" / "曲演奏.mid", 0},
      {"target is a folder", dir_ / "folder演奏.mid", 0},
      {"disk full while writing", kept, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status status;
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (c.size_limit != 0) limit = std::make_unique<FileSizeLimit>(c.size_limit);
      status = files_->ReplaceFile(c.target.string(), new_bytes);
    }
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.path(), c.target.string());
    EXPECT_NE(status.ToString().find(c.target.string()), std::string::npos);
    EXPECT_EQ(ReadFile(kept), old_bytes);
    EXPECT_EQ(ReadFile(dir_ / "file"), "x");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder演奏.mid" / "inside"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"file", "folder演奏.mid", "曲演奏.mid"}));
  }
}

}  // namespace
}  // namespace gakufu

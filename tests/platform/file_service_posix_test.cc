// The file service on POSIX against the real disk. Reading: only regular
// files, without waiting on pipes or devices, and not past the size
// limit. Replacing the output file: the new bytes arrive whole or not at
// all, with the old file's mode, and no temporary outlives the run. The
// failures are made in ways that hold for root as well (tests may run as
// root, where permission bits stop nothing): a parent that is a file, a
// target that is a folder, a file-size limit that makes the write itself
// fail part-way, as a full disk does, and a child that gives up root.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_service.h"
#include "support/memory_blocks.h"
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

// The bytes go to the disk as they are made: writing over bytes long in
// the file and cutting it there reach the disk as well.
TEST_F(FileServicePosixTest, WritesWhatTheWriterMakesAsItMakesIt) {
  const std::string path = (dir_ / "曲演奏.mid").string();
  const auto write = WritePatchedAndCut;
  std::string expected;
  StringSink reference(&expected);
  write(reference);
  ASSERT_TRUE(files_->ReplaceFileWith(path, write).ok());
  EXPECT_EQ(ReadFile(path), expected);

  // A writer that gives up (memory running out) leaves the older file and
  // nothing else.
  EXPECT_THROW(files_->ReplaceFileWith(path,
                                       [](ByteSink& sink) {
                                         sink.Append(std::string(1 << 20, 'x'));
                                         throw std::bad_alloc();
                                       }),
               std::bad_alloc);
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(Names(), std::vector<std::string>{"曲演奏.mid"});
}

// Where the unnamed temporary cannot be given its name (no /proc in a
// chroot or sandbox; a nearly full folder), its bytes are put in place
// another way: the writer, which uses up what it writes from, runs once.
TEST_F(FileServicePosixTest, AnUnnamedTemporaryThatCannotBeNamedIsWrittenOnce) {
  const std::string path = (dir_ / "曲演奏.mid").string();
  std::string expected;
  StringSink reference(&expected);
  WritePatchedAndCut(reference);
  for (const int error : {ENOENT, ENOSPC, EMLINK, EPERM}) {
    std::ofstream(path, std::ios::binary) << "older";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    int calls = 0;
    const auto service = NewFileServiceFailingToLink(error);
    const Status status = service->ReplaceFileWith(path, [&](ByteSink& sink) {
      // A second call would find nothing left to write.
      if (calls++ == 0) WritePatchedAndCut(sink);
    });
    ASSERT_TRUE(status.ok()) << error;
    EXPECT_EQ(calls, 1) << error;
    EXPECT_EQ(ReadFile(path), expected) << error;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << error;
    EXPECT_EQ(Names(), std::vector<std::string>{"曲演奏.mid"}) << error;
  }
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

// Runs `body` in a child process and gives its wait status.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(FileServicePosixTest, ReadsOnlyRegularFilesWithinTheLimitAndNeverWaits) {
  const fs::path fifo = dir_ / "管楽譜.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder楽譜.txt");
  fs::create_symlink(fifo, dir_ / "link楽譜.txt");
  fs::create_symlink("/dev/zero", dir_ / "zero楽譜.txt");
  WriteFile(dir_ / "big楽譜.txt", "");
  fs::resize_file(dir_ / "big楽譜.txt", kMaxScoreBytes + 1);  // sparse
  WriteFile(dir_ / "曲楽譜.txt", "どれみ");
  struct Case {
    const char* name;
    std::string path;
    Cause cause;  // kNone: read
  };
  std::vector<Case> cases = {
      {"regular file", (dir_ / "曲楽譜.txt").string(), Cause::kNone},
      {"pipe", fifo.string(), Cause::kNotAFile},
      {"link to a pipe", (dir_ / "link楽譜.txt").string(), Cause::kNotAFile},
      {"link to an endless device", (dir_ / "zero楽譜.txt").string(),
       Cause::kNotAFile},
      {"folder", (dir_ / "folder楽譜.txt").string(), Cause::kFolder},
      {"over the size limit", (dir_ / "big楽譜.txt").string(), Cause::kTooLarge},
      {"missing", (dir_ / "無い楽譜.txt").string(), Cause::kNotFound},
      {"NUL in the path", (dir_ / "曲楽譜.txt").string() + std::string(1, '\0'),
       Cause::kNotFound},
  };
  // The kernel's log calls itself a regular file but makes a reader wait
  // for the next message (and takes it from the system's log); only root
  // may open it. It is refused before anything is read.
  if (const int kmsg = open("/proc/kmsg", O_RDONLY | O_NONBLOCK); kmsg >= 0) {
    close(kmsg);
    fs::create_symlink("/proc/kmsg", dir_ / "kmsg楽譜.txt");
    cases.push_back({"link to the kernel's log",
                     (dir_ / "kmsg楽譜.txt").string(), Cause::kNotAFile});
  }
  cases.push_back({"kernel file", "/proc/self/status", Cause::kNotAFile});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    const auto start = std::chrono::steady_clock::now();
    const Status status = files_->ReadFileBytes(c.path, &text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(status.ok(), c.cause == Cause::kNone) << status.ToString();
    EXPECT_EQ(status.cause(), c.cause);
    if (status.ok()) {
      EXPECT_EQ(text, "どれみ");
    }
  }
}

// An editor saving in place (truncating, then writing the score in one
// go), over and over, while the score is read: every read either gives one
// whole version or says that the file changed. A read between the two
// steps finds an empty file, which must not pass for an empty score.
TEST_F(FileServicePosixTest, ReadDuringASaveInPlaceIsWholeOrSaysSo) {
  const fs::path path = dir_ / "曲楽譜.txt";
  const std::string versions[] = {std::string(3000, 'a'),
                                  std::string(2000, 'b')};
  WriteFile(path, versions[0]);
  std::atomic<bool> done = false;
  std::thread editor([&] {
    for (int i = 0; !done; ++i) {
      const std::string& text = versions[i % 2];
      const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) break;
      const bool written =
          write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      close(fd);
      if (!written) break;
      // A pause between saves, so that some reads fall wholly between two.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int whole = 0, changed = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const Status status = files_->ReadFileBytes(path.string(), &text);
    if (status.cause() == Cause::kChanged) {
      ++changed;
      continue;
    }
    const bool is_a_version =
        text == versions[0] || text == versions[1];
    EXPECT_TRUE(status.ok()) << status.ToString();
    EXPECT_TRUE(is_a_version) << "a torn read of " << text.size() << " characters";
    if (!status.ok() || !is_a_version) break;
    ++whole;
  }
  done = true;
  editor.join();
  RecordProperty("whole", whole);
  RecordProperty("changed", changed);
}

TEST_F(FileServicePosixTest, SameFileThroughAnySpelling) {
  const fs::path score = dir_ / "曲演奏.mid";
  WriteFile(score, "MThd");
  WriteFile(dir_ / "other", "MThd");
  fs::create_directory(dir_ / "sub");
  fs::create_symlink(score, dir_ / "link");
  fs::create_hard_link(score, dir_ / "hard");
  const struct {
    const char* name;
    fs::path other;
    bool same;
  } cases[] = {
      {"same path", score, true},
      {"through ..", dir_ / "sub" / ".." / "曲演奏.mid", true},
      {"symbolic link", dir_ / "link", true},
      {"hard link", dir_ / "hard", true},
      {"other file, same bytes", dir_ / "other", false},
      {"missing", dir_ / "none", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files_->SameFile(score.string(), c.other.string()), c.same);
    EXPECT_EQ(files_->SameFile(c.other.string(), score.string()), c.same);
  }
  EXPECT_FALSE(files_->SameFile((dir_ / "none").string(), (dir_ / "none").string()));
}

TEST_F(FileServicePosixTest, ReplacementKeepsTheOldModeAndNameLengthsThatFit) {
  const mode_t mask = umask(022);
  const struct {
    const char* name;
    std::string file_name;
    int old_mode;  // -1: no old file
    mode_t expected;
  } cases[] = {
      {"private file stays private", "曲演奏.mid", 0600, 0600},
      {"group-readable stays so", "曲演奏.mid", 0640, 0640},
      {"new file follows the umask", "新演奏.mid", -1, 0644},
      {"longest ASCII name", std::string(255 - 4, 'a') + ".mid", -1, 0644},
      // 253 bytes of three-byte characters: the temporary's name is cut
      // between two of them.
      {"long Japanese name", [] {
         std::string name;
         for (int i = 0; i < 81; ++i) name += "曲";
         return name + "演奏.mid";
       }(), 0600, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / c.file_name;
    if (c.old_mode >= 0) {
      WriteFile(path, "old");
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.old_mode)), 0);
    }
    const Status status = files_->ReplaceFile(path.string(), "new");
    ASSERT_TRUE(status.ok()) << status.ToString();
    EXPECT_EQ(ReadFile(path), "new");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected);
    EXPECT_EQ(Names(), std::vector<std::string>{c.file_name});
    fs::remove(path);
  }
  umask(mask);
}

TEST_F(FileServicePosixTest, RunKilledWhileWritingLeavesNoTemporary) {
  const fs::path path = dir_ / "曲演奏.mid";
  WriteFile(path, "old");
  // A temporary of this output left by a run killed before its rename goes
  // once it is older than any run; nothing else goes.
  const struct {
    const char* name;
    int hours_old;
    bool other_owner;
    bool stays;
  } planted[] = {
      {".曲演奏.mid.gakufu-Ab12Cd", 2, false, false},
      {".曲演奏.mid.gakufu-Xy34Zw", 0, false, true},  // a run writing now
      {".曲演奏.mid.backup", 2, false, true},  // the user's own file
      {".曲演奏.mid.gakufu-Ab12C", 2, false, true},
      {".曲演奏.mid.gakufu-Ab.2Cd", 2, false, true},
      {".他演奏.mid.gakufu-Ab12Cd", 2, false, true},
      {".曲演奏.mid.gakufu-Qr56St", 2, true, true},
  };
  std::vector<std::string> kept = {"曲演奏.mid"};
  for (const auto& p : planted) {
    WriteFile(dir_ / p.name, "planted");
    const auto then = std::chrono::system_clock::now() - std::chrono::hours(p.hours_old);
    const timespec times[2] = {
        {.tv_sec = std::chrono::system_clock::to_time_t(then), .tv_nsec = 0},
        {.tv_sec = std::chrono::system_clock::to_time_t(then), .tv_nsec = 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / p.name).c_str(), times, 0), 0);
    // Another user's file can be made only by root; elsewhere the row is
    // left out.
    if (p.other_owner && chown((dir_ / p.name).c_str(), 65534, 65534) != 0) {
      fs::remove(dir_ / p.name);
      continue;
    }
    if (p.stays) kept.push_back(p.name);
  }
  std::sort(kept.begin(), kept.end());
  // The child is killed by the system in the middle of its write, by the
  // file-size limit's own signal.
  const int status = InChild([&] {
    rlimit limit{.rlim_cur = 1 << 16, .rlim_max = RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);
    NewFileService()->ReplaceFile(path.string(), std::string(1 << 20, 'n'));
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(), kept);
  ASSERT_TRUE(files_->ReplaceFile(path.string(), "new").ok());
  EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(FileServicePosixTest, ReadOnlyFolderKeepsTheOldFileAndSaysWhy) {
  const fs::path folder = dir_ / "読み取り専用";
  fs::create_directory(folder);
  WriteFile(folder / "曲演奏.mid", "old");
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  // Root may write anywhere: the child gives up root first.
  const int status = InChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    const Status result =
        NewFileService()->ReplaceFile((folder / "曲演奏.mid").string(), "new");
    return !result.ok() && result.cause() == Cause::kDenied ? 0 : 1;
  });
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(folder / "曲演奏.mid"), "old");
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "曲演奏.mid");
}

}  // namespace
}  // namespace gakufu

// The file service on POSIX systems. OS errors become a Status here, once,
// with the path they concern.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <string_view>

#include "platform/errno_status_posix.h"
#include "platform/file_service.h"
#include "platform/file_sink.h"

namespace gakufu {
namespace {

Status Error(const char* what, const std::string& path, int error) {
  return ErrnoStatus(what, path, error);
}

// The system reads a path up to its first NUL: a path holding one would
// name another file than the one meant.
bool HoldsNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

// Closes the descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // Closes now and reports whether the close succeeded (data on some file
  // systems is only known to be written once close returns 0).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads the rest of the file, refusing it once it holds more than
// `limit` bytes (a file that grows while it is read, or one whose size
// the system does not know beforehand). The bytes go straight into the
// string, sized for the file as it was found, and grown only for a file
// that grows meanwhile. Returns 0 or the errno value.
int ReadAll(int fd, std::size_t expected, std::size_t limit,
            std::string* bytes) {
  // One byte more than expected, so that the read that finds the end also
  // shows whether the file grew.
  bytes->resize(expected + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) {
      if (filled > limit) return EFBIG;
      bytes->resize(std::min(2 * filled, limit + 1));
    }
    const ssize_t n = read(fd, bytes->data() + filled, bytes->size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    filled += static_cast<std::size_t>(n);
  }
  if (filled > limit) return EFBIG;
  bytes->resize(filled);
  return 0;
}

// The file behind a descriptor, written at given offsets; the first
// failure's errno is kept.
class DescriptorBlocks final : public FileBlocks {
 public:
  explicit DescriptorBlocks(int fd) : fd_(fd) {}
  int error() const { return error_; }

  bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = pwrite(fd_, bytes.data(), bytes.size(),
                               static_cast<off_t>(offset));
      if (n < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
      offset += static_cast<std::uint64_t>(n);
    }
    return true;
  }
  bool SetSize(std::uint64_t size) override {
    if (ftruncate(fd_, static_cast<off_t>(size)) == 0) return true;
    error_ = errno;
    return false;
  }

 private:
  int fd_;
  int error_ = 0;
};

// The output is written under a hidden name beside its final one,
// ".NAME.gakufu-XXXXXX", and renamed over it when complete; the word in
// it keeps the name apart from a user's own ".NAME.backup". The part
// before the six random characters; the output's name is cut (at a
// character boundary) where the whole would exceed the longest name the
// system allows, so that any valid output name has a valid temporary.
constexpr std::string_view kTemporaryMark = ".gakufu-";
constexpr std::size_t kRandomLength = 6;

std::string TemporaryPrefix(std::string_view base) {
  constexpr std::size_t kLongest =
      NAME_MAX - kRandomLength - 1 - kTemporaryMark.size();  // "." mark
  if (base.size() > kLongest) {
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
      --cut;
    base = base.substr(0, cut);
  }
  std::string prefix = ".";
  prefix += base;
  prefix += kTemporaryMark;
  return prefix;
}

// The random part of a temporary's name: letters and digits, as both
// RandomSuffix and mkstemp make them.
bool IsRandomPart(std::string_view text) {
  if (text.size() != kRandomLength) return false;
  for (const char c : text) {
    if (!(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') &&
        !(c >= '0' && c <= '9'))
      return false;
  }
  return true;
}

// No run takes this long between writing its temporary and renaming it,
// even to a slow stick: a temporary older than this was left behind.
constexpr time_t kStaleAfterSeconds = 60 * 60;

// A temporary left by a run that was killed before its rename (where the
// system gives no anonymous file, or in the instant between naming it and
// the rename) is removed by the next run for the same output. A second run
// writing the same output at that very moment would lose its temporary
// too; its rename then fails and it says so, the older file kept, which
// is the right end for two runs racing for one file.
// Only a file that is surely such a temporary goes: the exact name, a
// plain file of this user's with no other name, and older than any run.
void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix) {
  DIR* folder = opendir(dir.empty() ? "." : dir.c_str());
  if (folder == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !IsRandomPart(name.substr(prefix.size())))
      continue;
    const std::string path = dir + std::string(name);
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid() && info.st_nlink == 1 &&
        now - info.st_mtim.tv_sec > kStaleAfterSeconds)
      unlink(path.c_str());
  }
  closedir(folder);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix(kRandomLength, 'X');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// Writes what `write` makes into `fd`, sets its mode and makes it durable;
// 0 or the errno value of the failure.
int FillTemporary(int fd, const std::function<void(ByteSink&)>& write,
                  mode_t mode) {
  if (fchmod(fd, mode) != 0) return errno;
  DescriptorBlocks blocks(fd);
  BufferedFileSink sink(blocks);
  write(sink);
  if (!sink.Finish()) return blocks.error();
  if (fsync(fd) != 0) return errno;
  return 0;
}

// Copies all of `from` (read from its start) to the end of `to`, gives
// `to` its mode and makes it durable; 0 or the errno value of the failure.
int CopyTemporary(int from, int to, mode_t mode) {
  if (fchmod(to, mode) != 0) return errno;
  std::string buffer(256 << 10, '\0');
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(from, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    offset += got;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer.data() + done,
                                static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return errno;
      done += put;
    }
  }
  if (fsync(to) != 0) return errno;
  return 0;
}

// Syncs the folder so that the rename itself survives a power cut. The
// new file is in place whatever this gives, so a failure (some file
// systems cannot sync a folder) is not reported.
void SyncFolder(const std::string& dir) {
  const int fd = open(dir.empty() ? "." : dir.c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The kernel's files call themselves regular but are none: some make a
// reader wait (/proc/kmsg), and reading some takes their contents away
// from the programs they are meant for.
bool IsKernelFile(int fd) {
  struct statfs system;
  return fstatfs(fd, &system) == 0 &&
         (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC);
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file was written to (or truncated) between two looks at it.
bool ChangedBetween(const struct stat& before, const struct stat& after) {
  return before.st_size != after.st_size ||
         !SameTime(before.st_mtim, after.st_mtim) ||
         !SameTime(before.st_ctim, after.st_ctim);
}

// Within half a second of now, either way (a clock a little off).
bool WrittenJustNow(const struct stat& info) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const double age =
      static_cast<double>(now.tv_sec - info.st_mtim.tv_sec) +
      static_cast<double>(now.tv_nsec - info.st_mtim.tv_nsec) / 1e9;
  return age > -0.5 && age < 0.5;
}

class PosixFileService : public FileService {
 public:
  // `link_error`, for tests: naming the unnamed temporary fails with it.
  explicit PosixFileService(int link_error = 0) : link_error_(link_error) {}

  bool FileExists(const std::string& path) override {
    struct stat st;
    return !path.empty() && !HoldsNul(path) && stat(path.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode);
  }

  Status ReadFileBytes(const std::string& path, std::string* out) override {
    if (HoldsNul(path)) return Error("cannot open", path, ENOENT);
    // Opened without blocking: a pipe or device put in the score's place
    // (or named by mistake) would otherwise stall the run for ever. What
    // was opened is checked on the descriptor, so it cannot change after
    // the check.
    Descriptor fd(
        open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return Error("cannot open", path, errno);
    struct stat info;
    if (fstat(fd.get(), &info) != 0) return Error("cannot read", path, errno);
    if (S_ISDIR(info.st_mode)) return Error("cannot read", path, EISDIR);
    if (!S_ISREG(info.st_mode) || IsKernelFile(fd.get()))
      return Error("cannot read", path, ENODEV);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxScoreBytes)
      return Error("cannot read", path, EFBIG);
    std::string bytes;
    if (const int error = ReadAll(fd.get(), static_cast<std::size_t>(info.st_size),
                                  kMaxScoreBytes, &bytes))
      return Error("cannot read", path, error);
    // An editor that saves in place truncates the file and writes it
    // again: a read in between gets part of it, or nothing. Such a read
    // ends with another size or time than it began with, or with fewer
    // bytes than the file had. A read wholly between the two steps finds
    // an empty file that was written a moment ago: a score emptied on
    // purpose is read as empty once that moment has passed.
    struct stat after;
    if (fstat(fd.get(), &after) != 0) return Error("cannot read", path, errno);
    if (ChangedBetween(info, after) ||
        bytes.size() != static_cast<std::size_t>(info.st_size) ||
        (bytes.empty() && WrittenJustNow(after)))
      return Status::Error("cannot read", path, "changed while it was read",
                           Cause::kChanged);
    *out = std::move(bytes);
    return Status::Ok();
  }

  std::uint64_t FileSize(const std::string& path) override {
    struct stat info;
    if (HoldsNul(path) || stat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
      return 0;
    return static_cast<std::uint64_t>(info.st_size);
  }

  bool GetFileDates(const std::string& path, FileDates* dates) override {
    if (HoldsNul(path)) return false;
    struct statx st;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_CTIME,
              &st) != 0)
      return false;
    const auto seconds = [](const struct statx_timestamp& t) {
      return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
    };
    dates->last_modified = seconds(st.stx_mtime);
    // Not every file system keeps a birth time; the time of the last
    // change of the entry is the nearest stand-in.
    dates->created = (st.stx_mask & STATX_BTIME) ? seconds(st.stx_btime)
                                                 : seconds(st.stx_ctime);
    return true;
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    struct stat first, second;
    return !HoldsNul(a) && !HoldsNul(b) && stat(a.c_str(), &first) == 0 &&
           stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
  }

  Status ReplaceFileWith(
      const std::string& path,
      const std::function<void(ByteSink&)>& write) override {
    if (HoldsNul(path)) return Error("cannot create", path, ENOENT);
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string prefix = TemporaryPrefix(base);
    RemoveStaleTemporaries(dir, prefix);

    // The new file takes the mode of the file it replaces (a file the user
    // made private stays private), else the usual mode for new files.
    mode_t mode;
    struct stat old;
    if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
      mode = old.st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }

    // The new file is written beside the old one and renamed over it only
    // when complete, so a failure at any step leaves the old file as it
    // was and no half-written file behind. Where the system allows, it is
    // written without a name first and named only when complete: a run
    // killed while writing then leaves nothing at all.
    std::string temp;
    Descriptor fd(open(dir.empty() ? "." : dir.c_str(),
                       O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.get() >= 0) {
      // A file without a name vanishes with its descriptor, whatever
      // `write` throws.
      if (const int error = FillTemporary(fd.get(), write, mode))
        return Error("cannot write", path, error);
      const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
      for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
        const std::string name = dir + prefix + RandomSuffix();
        const int linked =
            link_error_ != 0 ? (errno = link_error_, -1)
                             : linkat(AT_FDCWD, self.c_str(), AT_FDCWD,
                                      name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0)
          temp = name;
        else if (errno != EEXIST)
          break;
      }
      if (temp.empty()) {
        // No /proc (a chroot, a sandbox), or no room in the folder for one
        // more name: the bytes are written, and `write` has used up what it
        // wrote them from, so they are copied into a named file instead of
        // being made again.
        temp = dir + prefix + "XXXXXX";
        Descriptor named(mkstemp(temp.data()));
        if (named.get() < 0)
          return Error("cannot create a file in the folder of", path, errno);
        int error = CopyTemporary(fd.get(), named.get(), mode);
        if (error == 0 && !named.Close()) error = errno;
        if (error != 0) {
          unlink(temp.c_str());
          return Error("cannot write", path, error);
        }
      }
    } else {
      temp = dir + prefix + "XXXXXX";
      fd.Reset(mkstemp(temp.data()));
      if (fd.get() < 0)
        return Error("cannot create a file in the folder of", path, errno);
      int error;
      try {
        error = FillTemporary(fd.get(), write, mode);
      } catch (...) {
        unlink(temp.c_str());
        throw;
      }
      if (error != 0) {
        unlink(temp.c_str());
        return Error("cannot write", path, error);
      }
    }
    auto fail = [&](const char* what) {
      const int error = errno;
      unlink(temp.c_str());
      return Error(what, path, error);
    };
    if (!fd.Close()) return fail("cannot write");
    if (rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace");
    SyncFolder(dir);
    return Status::Ok();
  }

 private:
  const int link_error_;
};

}  // namespace

std::unique_ptr<FileService> NewFileService() {
  return std::make_unique<PosixFileService>();
}

std::unique_ptr<FileService> NewFileServiceFailingToLink(int error) {
  return std::make_unique<PosixFileService>(error);
}

}  // namespace gakufu

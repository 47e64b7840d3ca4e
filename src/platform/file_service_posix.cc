// The file service on POSIX systems. OS errors become a Status here, once,
// with the path they concern.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/file_service.h"
#include "platform/text_decoding.h"

namespace gakufu {
namespace {

Status Error(const char* what, const std::string& path, int error) {
  return Status::Error(what, path, strerror(error));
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
// the system does not know beforehand).
bool ReadAll(int fd, std::size_t expected, std::size_t limit,
             std::string* bytes, bool* too_large) {
  bytes->reserve(expected);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (bytes->size() + static_cast<std::size_t>(n) > limit) {
      *too_large = true;
      return false;
    }
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class PosixFileService : public FileService {
 public:
  bool FileExists(const std::string& path) override {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  Status ReadTextFile(const std::string& path, std::u32string* text) override {
    Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Error("cannot open", path, errno);
    struct stat info;
    if (fstat(fd.get(), &info) != 0) return Error("cannot read", path, errno);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxScoreBytes)
      return Error("cannot read", path, EFBIG);
    std::string bytes;
    bool too_large = false;
    if (!ReadAll(fd.get(), static_cast<std::size_t>(info.st_size),
                 kMaxScoreBytes, &bytes, &too_large))
      return Error("cannot read", path, too_large ? EFBIG : errno);
    *text = DecodeScoreBytes(bytes);
    return Status::Ok();
  }

  bool GetFileDates(const std::string& path, FileDates* dates) override {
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

  Status ReplaceFile(const std::string& path, std::string_view bytes) override {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The new file is written beside the old one under a hidden name and
    // renamed over it only when complete, so a failure at any step leaves
    // the old file as it was and no half-written file behind.
    std::string temp = dir + "." + base + ".XXXXXX";
    Descriptor fd(mkstemp(temp.data()));
    if (fd.get() < 0) return Error("cannot create a file in the folder of", path, errno);
    const mode_t mask = umask(0);
    umask(mask);
    auto fail = [&](const char* what) {
      const int error = errno;
      unlink(temp.c_str());
      return Error(what, path, error);
    };
    if (fchmod(fd.get(), 0666 & ~mask) != 0) return fail("cannot write");
    if (!WriteAll(fd.get(), bytes)) return fail("cannot write");
    if (fsync(fd.get()) != 0) return fail("cannot write");
    if (!fd.Close()) return fail("cannot write");
    if (rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace");
    return Status::Ok();
  }
};

}  // namespace

std::unique_ptr<FileService> NewFileService() {
  return std::make_unique<PosixFileService>();
}

}  // namespace gakufu

// The file-system service: existence tests, reading a score as text,
// file dates and replacing the output file. Paths are
// UTF-8 text; each OS implementation converts them at its boundary.
#ifndef GAKUFU_PLATFORM_FILE_SERVICE_H_
#define GAKUFU_PLATFORM_FILE_SERVICE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "midi/byte_sink.h"
#include "platform/status.h"

namespace gakufu {

// The largest score file that is read. Real scores are a few kilobytes;
// the limit leaves room for generated test scores of 100 MB, while a file
// far larger (a disk image named by mistake) is refused with a message
// instead of exhausting memory: its text takes four bytes a character.
inline constexpr std::uint64_t kMaxScoreBytes = 128u << 20;

// Seconds since 1970-01-01 00:00 UTC, with the fraction the OS keeps.
using FileTime = double;

struct FileDates {
  FileTime created = 0;
  FileTime last_modified = 0;
};

class FileService {
 public:
  virtual ~FileService() = default;

  // True only when a file, not a folder, exists at `path` (absolute or
  // relative to the current directory).
  virtual bool FileExists(const std::string& path) = 0;
  // The bytes of the file in *bytes (the core decodes them). A file
  // larger than kMaxScoreBytes is refused before any memory is reserved
  // for it. A file that changed while it was read (an editor saving it
  // meanwhile) gives Cause::kChanged, and so does an empty file written
  // within the last half second; a later read may find it complete.
  virtual Status ReadFileBytes(const std::string& path,
                               std::string* bytes) = 0;
  virtual bool GetFileDates(const std::string& path, FileDates* dates) = 0;
  // The size of the file at `path` in bytes, 0 when there is none (a hint
  // for the memory a run will need; the read is what counts).
  virtual std::uint64_t FileSize(const std::string& path) = 0;
  // True when both paths name one existing file, however they are spelt
  // (through links, other letter cases, "..", another mount of it).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // Puts what `write` writes into the sink it is given at `path`, whole or
  // not at all: the bytes go to a new file beside it as they come, and
  // only a complete file takes the place of an older one. On failure the
  // older file is kept and no partial file is left behind, and so when
  // `write` throws (the exception goes on). The new file keeps the older
  // one's permissions.
  virtual Status ReplaceFileWith(
      const std::string& path, const std::function<void(ByteSink&)>& write) = 0;
  // The same for bytes already made.
  Status ReplaceFile(const std::string& path, std::string_view bytes) {
    return ReplaceFileWith(path,
                           [bytes](ByteSink& sink) { sink.Append(bytes); });
  }
};

std::unique_ptr<FileService> NewFileService();

#ifndef _WIN32
// For tests on the real disk: a service whose naming of the unnamed
// temporary fails with `error`, as linkat does without /proc (ENOENT) or
// in a folder that has no room for one more name (ENOSPC).
std::unique_ptr<FileService> NewFileServiceFailingToLink(int error);
#endif

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_FILE_SERVICE_H_

// The file-system service on Windows: wide-character paths throughout, with
// UTF-8 converted at this boundary.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <string_view>

#include "platform/file_service.h"
#include "platform/file_sink.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

using win32::ErrorText;
using win32::Widen;

struct CauseOfError {
  DWORD error;
  Cause cause;
};
// The errors a message can name; any other is Cause::kOther.
constexpr CauseOfError kCauses[] = {
    {.error = ERROR_FILE_NOT_FOUND, .cause = Cause::kNotFound},
    {.error = ERROR_PATH_NOT_FOUND, .cause = Cause::kNotFound},
    {.error = ERROR_INVALID_NAME, .cause = Cause::kNotFound},
    {.error = ERROR_BAD_NETPATH, .cause = Cause::kNotFound},
    {.error = ERROR_ACCESS_DENIED, .cause = Cause::kDenied},
    {.error = ERROR_DIRECTORY, .cause = Cause::kFolder},
    {.error = ERROR_SHARING_VIOLATION, .cause = Cause::kInUse},
    {.error = ERROR_LOCK_VIOLATION, .cause = Cause::kInUse},
    {.error = ERROR_USER_MAPPED_FILE, .cause = Cause::kInUse},
    {.error = ERROR_DISK_FULL, .cause = Cause::kDiskFull},
    {.error = ERROR_HANDLE_DISK_FULL, .cause = Cause::kDiskFull},
    {.error = ERROR_WRITE_PROTECT, .cause = Cause::kReadOnly},
    {.error = ERROR_FILENAME_EXCED_RANGE, .cause = Cause::kNameTooLong},
    {.error = ERROR_FILE_TOO_LARGE, .cause = Cause::kTooLarge},
    {.error = ERROR_NOT_ENOUGH_MEMORY, .cause = Cause::kNoMemory},
    {.error = ERROR_OUTOFMEMORY, .cause = Cause::kNoMemory},
};

Cause CauseOf(DWORD error) {
  for (const CauseOfError& known : kCauses) {
    if (known.error == error) return known.cause;
  }
  return Cause::kOther;
}

Status ErrorOf(const char* what, const std::string& path, DWORD error,
               Cause cause) {
  return Status::Error(what, path, ErrorText(error), cause,
                       static_cast<long>(error));
}

Status ErrorOf(const char* what, const std::string& path, DWORD error) {
  return ErrorOf(what, path, error, CauseOf(error));
}

Status LastError(const char* what, const std::string& path) {
  return ErrorOf(what, path, GetLastError());
}

// "Access denied" covers several causes that the user can tell apart: a
// folder in the file's place, a read-only file, and a file that another
// program holds open without letting it be replaced.
Cause DeniedCause(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Cause::kDenied;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Cause::kFolder;
  if (attributes & FILE_ATTRIBUTE_READONLY) return Cause::kReadOnly;
  const HANDLE probe = CreateFileW(
      path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return Cause::kDenied;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION ? Cause::kInUse
                                                   : Cause::kDenied;
}

// The volume and file number of an existing file or folder.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  const HANDLE file = CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return ok;
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 |
         info.nFileSizeLow;
}

// Closes a handle when the scope ends, unless it was closed on purpose
// (to check the result of closing a file that was written).
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

// The file behind a handle, written at given offsets; the first failure's
// error code is kept.
class HandleBlocks final : public FileBlocks {
 public:
  explicit HandleBlocks(HANDLE file) : file_(file) {}
  DWORD error() const { return error_; }

  bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (!MoveTo(offset)) return false;
    constexpr std::size_t kChunk = 1 << 20;
    while (!bytes.empty()) {
      const DWORD size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
      DWORD written = 0;
      if (!WriteFile(file_, bytes.data(), size, &written, nullptr))
        return Failed(GetLastError());
      if (written == 0) return Failed(ERROR_WRITE_FAULT);
      bytes.remove_prefix(written);
    }
    return true;
  }
  bool SetSize(std::uint64_t size) override {
    if (!MoveTo(size)) return false;
    return SetEndOfFile(file_) != 0 || Failed(GetLastError());
  }

 private:
  bool MoveTo(std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file_, to, nullptr, FILE_BEGIN) != 0 ||
           Failed(GetLastError());
  }
  bool Failed(DWORD error) {
    error_ = error;
    return false;
  }

  HANDLE file_;
  DWORD error_ = ERROR_SUCCESS;
};

// A new file beside `path` for the bytes to go to first. CREATE_NEW makes
// sure that no file of someone else is taken over.
HANDLE CreateTemporaryBeside(const std::wstring& path, std::wstring* name) {
  const std::wstring stem =
      path + L"." + std::to_wstring(GetCurrentProcessId()) + L".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = stem + std::to_wstring(attempt) + L".tmp";
    const HANDLE file = CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
      return file;
  }
  return INVALID_HANDLE_VALUE;
}

class Win32FileService : public FileService {
 public:
  bool FileExists(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  Status ReadFileBytes(const std::string& path, std::string* out) override {
    const std::wstring wide = Widen(path);
    // Sharing everything: an editor may hold the score open while saving.
    Handle file(CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      return ErrorOf("cannot open", path, error,
                     error == ERROR_ACCESS_DENIED ? DeniedCause(wide)
                                                  : CauseOf(error));
    }
    // A pipe or a device named in the score's place would make the read
    // wait for ever.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
      return ErrorOf("cannot read", path, ERROR_BAD_FILE_TYPE,
                     Cause::kNotAFile);
    BY_HANDLE_FILE_INFORMATION before;
    if (!GetFileInformationByHandle(file.get(), &before))
      return LastError("cannot read", path);
    const std::uint64_t size = SizeOf(before);
    if (size > kMaxScoreBytes)
      return ErrorOf("cannot read", path, ERROR_FILE_TOO_LARGE);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      DWORD got = 0;
      if (!ReadFile(file.get(), bytes.data() + filled,
                    static_cast<DWORD>(bytes.size() - filled), &got,
                    nullptr)) {
        return LastError("cannot read", path);
      }
      if (got == 0) break;  // the file shrank meanwhile
      filled += got;
    }
    // An editor saving in place truncates the file and writes it again: a
    // read in between ends with another size or time than it began with,
    // or with fewer bytes than the file had.
    BY_HANDLE_FILE_INFORMATION after;
    if (!GetFileInformationByHandle(file.get(), &after))
      return LastError("cannot read", path);
    if (filled != bytes.size() || SizeOf(after) != size ||
        CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime) != 0)
      return Status::Error("cannot read", path, "changed while it was read",
                           Cause::kChanged);
    *out = std::move(bytes);
    return Status::Ok();
  }

  std::uint64_t FileSize(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard,
                              &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return 0;
    return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 |
           data.nFileSizeLow;
  }

  bool GetFileDates(const std::string& path, FileDates* dates) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard,
                              &data))
      return false;
    dates->created = win32::ToFileTime(data.ftCreationTime);
    dates->last_modified = win32::ToFileTime(data.ftLastWriteTime);
    return true;
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    BY_HANDLE_FILE_INFORMATION first, second;
    return FileIdentity(Widen(a), &first) && FileIdentity(Widen(b), &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
  }

  Status ReplaceFileWith(
      const std::string& path,
      const std::function<void(ByteSink&)>& write) override {
    const std::wstring target = Widen(path);
    // A file the user marked read-only is not replaced, whatever the file
    // system would allow (Windows refuses the rename; other systems that
    // run this program may not).
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return ErrorOf("cannot replace", path, ERROR_ACCESS_DENIED,
                     Cause::kReadOnly);
    std::wstring temporary;
    Handle file(CreateTemporaryBeside(target, &temporary));
    if (!file.valid()) return LastError("cannot create", path);
    const char* failed = nullptr;
    DWORD error = ERROR_SUCCESS;
    HandleBlocks blocks(file.get());
    BufferedFileSink sink(blocks);
    try {
      write(sink);
    } catch (...) {
      file.Close();
      DeleteFileW(temporary.c_str());
      throw;
    }
    if (!sink.Finish()) {
      failed = "cannot write";
      error = blocks.error();
    } else if (!FlushFileBuffers(file.get())) {
      failed = "cannot write";
      error = GetLastError();
    }
    if (!file.Close() && failed == nullptr) {
      failed = "cannot write";
      error = GetLastError();
    }
    // A player may still hold the old file open, so that it cannot be
    // replaced: the old file stays and the new bytes are thrown away.
    if (failed == nullptr &&
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      failed = "cannot replace";
      error = GetLastError();
    }
    if (failed == nullptr) return Status::Ok();
    DeleteFileW(temporary.c_str());
    return ErrorOf(failed, path, error,
                   error == ERROR_ACCESS_DENIED ? DeniedCause(target)
                                                : CauseOf(error));
  }
};

}  // namespace

std::unique_ptr<FileService> NewFileService() {
  return std::make_unique<Win32FileService>();
}

}  // namespace gakufu

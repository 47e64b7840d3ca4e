// The file-system service on Windows: wide-character paths throughout, with
// UTF-8 converted at this boundary.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_service.h"
#include "platform/text_decoding.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

using win32::ErrorText;
using win32::Widen;

Status LastError(const char* what, const std::string& path) {
  return Status::Error(what, path, ErrorText(GetLastError()));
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

bool WriteAll(HANDLE file, std::string_view bytes) {
  constexpr std::size_t kChunk = 1 << 20;
  while (!bytes.empty()) {
    const DWORD size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), size, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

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

  Status ReadTextFile(const std::string& path, std::u32string* text) override {
    // Sharing everything: an editor may hold the score open while saving.
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file.valid())
      return LastError("cannot open", path);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
      return LastError("cannot read", path);
    if (static_cast<std::uint64_t>(size.QuadPart) > kMaxScoreBytes)
      return Status::Error("cannot read", path, "file too large");
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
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
    bytes.resize(filled);
    *text = DecodeScoreBytes(bytes);
    return Status::Ok();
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

  Status ReplaceFile(const std::string& path,
                     std::string_view bytes) override {
    const std::wstring target = Widen(path);
    std::wstring temporary;
    Handle file(CreateTemporaryBeside(target, &temporary));
    if (!file.valid()) return LastError("cannot create", path);
    const char* failed = nullptr;
    DWORD error = ERROR_SUCCESS;
    if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) {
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
    return Status::Error(failed, path, ErrorText(error));
  }
};

}  // namespace

std::unique_ptr<FileService> NewFileService() {
  return std::make_unique<Win32FileService>();
}

}  // namespace gakufu

// The desktop-shell service on Windows: known folders, the shortcuts of the
// Recent folder read through the shell-link interface, and ShellExecute.
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/shell_service.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

using win32::Narrow;
using win32::Widen;

struct SpecialFolder {
  const char* name;
  const KNOWNFOLDERID* id;
};

constexpr SpecialFolder kSpecialFolders[] = {
    {.name = "recent", .id = &FOLDERID_Recent},
    {.name = "mydocuments", .id = &FOLDERID_Documents},
};

// The shell opens documents by paths of at most MAX_PATH characters, even
// where the program itself may use longer ones. A longer path is handed
// over in its short form (8.3 names); where the volume keeps none, the
// long path is tried and its failure reported as any other.
std::wstring ShellPath(const std::wstring& path) {
  if (path.size() < MAX_PATH) return path;
  std::wstring extended = path;
  if (extended.rfind(L"\\\\", 0) != 0) extended.insert(0, L"\\\\?\\");
  const DWORD size = GetShortPathNameW(extended.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::wstring short_path(size, L'\0');
  const DWORD n = GetShortPathNameW(extended.c_str(), short_path.data(), size);
  if (n == 0 || n >= size) return path;
  short_path.resize(n);
  if (short_path.rfind(L"\\\\?\\", 0) == 0) short_path.erase(0, 4);
  return short_path.size() < MAX_PATH ? short_path : path;
}

// Releases a COM interface when the scope ends.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const { return p_; }
  T** out() { return &p_; }
  void** out_void() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

std::wstring KnownFolderPath(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr)
    result = path;
  CoTaskMemFree(path);
  return result;
}

// The target path of the shortcut file at `path`, or "" when it is no
// shortcut or points to something other than a file-system path.
std::wstring ShortcutTarget(const std::wstring& path) {
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IShellLinkW, link.out_void())))
    return L"";
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.out_void())) ||
      FAILED(file->Load(path.c_str(), STGM_READ)))
    return L"";
  // The target's item list holds its names in UTF-16, while the path that
  // GetPath may give comes from the shortcut's code-page copy of it, where
  // a name outside that code page is lost (Wine does that).
  std::wstring target(32768, L'\0');
  PIDLIST_ABSOLUTE items = nullptr;
  if (link->GetIDList(&items) == S_OK && items != nullptr) {
    const BOOL ok = SHGetPathFromIDListEx(
        items, target.data(), static_cast<DWORD>(target.size()),
        GPFIDL_DEFAULT);
    CoTaskMemFree(items);
    if (!ok) return L"";
  } else if (link->GetPath(target.data(), static_cast<int>(target.size()),
                           nullptr, 0) != S_OK) {
    return L"";
  }
  target.resize(wcslen(target.c_str()));
  return target;
}

class Win32ShellService : public ShellService {
 public:
  Win32ShellService() {
    // The shell-link object and ShellExecute both want COM on this thread;
    // OLE1 DDE is left out as ShellExecute's documentation advises.
    const HRESULT result = CoInitializeEx(
        nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    com_initialized_ = SUCCEEDED(result);
  }
  ~Win32ShellService() override {
    if (com_initialized_) CoUninitialize();
  }
  Win32ShellService(const Win32ShellService&) = delete;
  Win32ShellService& operator=(const Win32ShellService&) = delete;

  std::string SpecialFolders(const std::string& name) override {
    for (const SpecialFolder& folder : kSpecialFolders) {
      if (name == folder.name) return Narrow(KnownFolderPath(*folder.id));
    }
    return "";
  }

  std::vector<RecentShortcut> RecentShortcuts() override {
    std::vector<RecentShortcut> shortcuts;
    const std::wstring folder = KnownFolderPath(FOLDERID_Recent);
    if (folder.empty()) return shortcuts;
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return shortcuts;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      shortcuts.push_back(RecentShortcut{
          .name = Narrow(found.cFileName),
          .created = win32::ToFileTime(found.ftCreationTime),
          .target = Narrow(ShortcutTarget(folder + L"\\" + found.cFileName)),
      });
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return shortcuts;
  }

  Status Run(const std::string& document) override {
    // The shell takes a relative name that looks like an address
    // ("https:x演奏.mid") for one: an absolute path is always a file.
    const std::wstring relative = Widen(document);
    std::wstring full(32768, L'\0');
    const DWORD length = GetFullPathNameW(relative.c_str(),
                                          static_cast<DWORD>(full.size()),
                                          full.data(), nullptr);
    if (length == 0 || length >= full.size()) full = relative;
    else full.resize(length);
    SetLastError(ERROR_SUCCESS);
    const HINSTANCE result = ShellExecuteW(
        nullptr, L"open", ShellPath(full).c_str(), nullptr, nullptr,
        SW_SHOWNORMAL);
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return Status::Ok();
    // ShellExecute's own codes below 32 are coarse; the thread's last
    // error, when set, names the cause in the user's language.
    const DWORD error = GetLastError();
    // No program for the type is the usual cause on a fresh system, and
    // the one the user can mend: the box says how.
    Cause cause = Cause::kOther;
    if (error == ERROR_NO_ASSOCIATION || code == SE_ERR_NOASSOC ||
        code == SE_ERR_ASSOCINCOMPLETE)
      cause = Cause::kNoProgram;
    else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      cause = Cause::kNotFound;
    else if (error == ERROR_ACCESS_DENIED)
      cause = Cause::kDenied;
    return Status::Error(
        "cannot open", document,
        error != ERROR_SUCCESS ? win32::ErrorText(error)
                               : "ShellExecute error " + std::to_string(code),
        cause, error != ERROR_SUCCESS ? static_cast<long>(error)
                                      : static_cast<long>(code));
  }

  FileTime LocalDateTime(int year, int month, int day, int hour, int minute,
                         int second) override {
    SYSTEMTIME local = {};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    SYSTEMTIME utc;
    FILETIME time;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
        !SystemTimeToFileTime(&utc, &time))
      return 0;
    return win32::ToFileTime(time);
  }

 private:
  bool com_initialized_ = false;
};

}  // namespace

std::unique_ptr<ShellService> NewShellService() {
  return std::make_unique<Win32ShellService>();
}

}  // namespace gakufu

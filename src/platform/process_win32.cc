// The process's argument text and directories on Windows. The argument text
// is split from the command line by the C runtime's own rules, so that a
// path reaches the driver as any Windows program would read it, whichever
// runtime the program is linked with.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line_win32.h"
#include "platform/process.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

// A path-sized API result, retried with a larger buffer while it says that
// the one given was too small. `get` returns the length written (without
// the terminator), or at least the size given when it did not fit.
template <typename Get>
std::wstring ReadPathLike(Get get) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = get(buffer.data(), size);
    if (n == 0) return {};
    if (n < size) {
      buffer.resize(n);
      return buffer;
    }
    if (buffer.size() >= 32768 * 2) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  const wchar_t* command_line = GetCommandLineW();
  if (command_line == nullptr) return {};
  std::vector<std::string> arguments;
  for (const std::wstring& argument : SplitCommandLine(command_line))
    arguments.push_back(win32::Narrow(argument));
  return arguments;
}

// Windows raises no signal for a full disk or a closed pipe: the write
// itself fails.
void PrepareProcess() {}

// Large pages on Windows need a privilege that users do not hold.
void PrepareHeap(std::size_t) {}

std::string TemporaryDirPrefix() {
  // GetTempPathW ends its answer with a backslash.
  const std::wstring dir = ReadPathLike([](wchar_t* buffer, DWORD size) {
    return GetTempPathW(size, buffer);
  });
  return dir.empty() ? "" : win32::Narrow(dir);
}

std::string InstalledProgramDirPrefix() {
  // The installer records its folder with the uninstaller's registration,
  // the one place that knows it when the user chose another folder.
  std::wstring folder(32768, L'\0');
  DWORD size = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER,
                   L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\gakufu",
                   L"InstallLocation", RRF_RT_REG_SZ, nullptr, folder.data(),
                   &size) != ERROR_SUCCESS)
    return "";
  std::wstring prefix(folder.c_str());
  if (prefix.empty()) return "";
  if (prefix.back() != L'\\') prefix += L'\\';
  return win32::Narrow(prefix);
}

std::string CurrentDirPrefix() {
  // GetCurrentDirectoryW returns the size needed, terminator included, when
  // the buffer is too small, and the length written otherwise.
  std::wstring dir = ReadPathLike([](wchar_t* buffer, DWORD size) {
    return GetCurrentDirectoryW(size, buffer);
  });
  if (dir.empty()) return "";
  if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
  return win32::Narrow(dir);
}

std::string ProgramDirPrefix() {
  // GetModuleFileNameW returns the size given when the name was cut off.
  const std::wstring path = ReadPathLike([](wchar_t* buffer, DWORD size) {
    return GetModuleFileNameW(nullptr, buffer, size);
  });
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return "";
  return win32::Narrow(path.substr(0, slash + 1));
}

}  // namespace gakufu

// The process's argument text and directories on Windows. The argument text
// is split from the command line by the C runtime's own rules, so that a
// path reaches the driver as any Windows program would read it, whichever
// runtime the program is linked with.
#include <windows.h>

#include <algorithm>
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

std::string ArgumentText(int, char**) {
  const wchar_t* command_line = GetCommandLineW();
  if (command_line == nullptr) return "";
  // Joined by single blanks, as elsewhere: the driver reads one text.
  const std::vector<std::wstring> arguments = SplitCommandLine(command_line);
  std::wstring joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += L' ';
    joined += arguments[i];
  }
  return win32::Narrow(joined);
}

// Windows raises no signal for a full disk or a closed pipe: the write
// itself fails.
void PrepareProcess() {}

namespace {

bool Unset(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
         GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

}  // namespace

void AttachParentConsole() {
  // Output redirected to a file or a pipe already has its handle; only a
  // console needs attaching.
  if (Unset(GetStdHandle(STD_OUTPUT_HANDLE)) ||
      Unset(GetStdHandle(STD_ERROR_HANDLE)))
    AttachConsole(ATTACH_PARENT_PROCESS);
}

void WriteStandardText(std::string_view text, bool to_stderr) {
  if (text.empty()) return;
  HANDLE handle = GetStdHandle(to_stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  HANDLE opened = INVALID_HANDLE_VALUE;
  if (Unset(handle)) {
    // Attached to a console whose handles did not reach this process's
    // standard handles: write to the console itself.
    opened = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return;
    handle = opened;
  }
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = win32::Widen(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                  &written, nullptr);
  } else {
    for (std::size_t done = 0; done < text.size(); done += written) {
      const auto chunk =
          static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
      if (!WriteFile(handle, text.data() + done, chunk, &written, nullptr) ||
          written == 0)
        break;
    }
  }
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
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

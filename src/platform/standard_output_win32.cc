// Standard output of a Windows program without a console: a redirection
// (gakufu.exe --help > help.txt, or a pipe) gets UTF-8 bytes; otherwise
// the console of the command prompt it was typed in, when there is one,
// gets the text in UTF-16, which every console font can show.
#include <windows.h>

#include "platform/standard_output.h"
#include "platform/win32_util.h"

namespace gakufu {

bool WriteStandardOutput(std::string_view text) {
  const HANDLE redirected = GetStdHandle(STD_OUTPUT_HANDLE);
  if (redirected != nullptr && redirected != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    return WriteFile(redirected, text.data(), static_cast<DWORD>(text.size()),
                     &written, nullptr) &&
           written == text.size();
  }
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return false;
  const std::wstring wide = win32::Widen(text);
  DWORD written = 0;
  const bool ok = WriteConsoleW(console, wide.data(),
                                static_cast<DWORD>(wide.size()), &written,
                                nullptr);
  CloseHandle(console);
  return ok;
}

}  // namespace gakufu

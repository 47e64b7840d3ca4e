// Helpers shared by the Windows services: UTF-8 <-> UTF-16 at the API
// boundary, the system's words for an error code, and file times.
// Include only from *_win32.cc files, after <windows.h>.
#ifndef GAKUFU_PLATFORM_WIN32_UTIL_H_
#define GAKUFU_PLATFORM_WIN32_UTIL_H_

#include <windows.h>
// windows.h maps the name to MessageBoxW; the platform has a service of
// that name.
#undef MessageBox

#include <string>
#include <string_view>

#include "platform/file_service.h"

namespace gakufu::win32 {

inline std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

inline std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr,
                      nullptr);
  return text;
}

// The system's own sentence for `code`, in the user's language, without the
// line end FormatMessage puts after it.
inline std::string ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (n > 0 && buffer != nullptr) text.assign(buffer, n);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' ||
                           text.back() == L' '))
    text.pop_back();
  if (text.empty()) return "error " + std::to_string(code);
  return Narrow(text);
}

// FILETIME counts 100 ns steps from 1601-01-01 UTC.
inline FileTime ToFileTime(const FILETIME& time) {
  constexpr double kStepsPerSecond = 1e7;
  constexpr ULONGLONG kStepsFrom1601To1970 = 116444736000000000ULL;
  const ULONGLONG steps =
      (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return (static_cast<double>(steps) -
          static_cast<double>(kStepsFrom1601To1970)) /
         kStepsPerSecond;
}

}  // namespace gakufu::win32

#endif  // GAKUFU_PLATFORM_WIN32_UTIL_H_

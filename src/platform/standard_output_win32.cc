// Standard output and error of a Windows program without a console of its
// own, one writer for everything gakufu prints (the help, the version, the
// check's report and its messages):
// - A console, whether the standard handle is one or the program joined
//   the console of the command prompt it was typed in, is given the
//   characters themselves (UTF-16), which it shows whatever its code page.
// - A file or a pipe (`> 報告.txt`, `| more`) gets text for reading in the
//   console's code page (else the system's ANSI code page, 932 on Japanese
//   Windows) with CR LF line ends: that is what `type`, `more`, `findstr`
//   and Notepad read in an unmarked file. A byte-order mark would make
//   UTF-8 readable to Notepad only; `type` at code page 932 would still
//   show it garbled, mark included.
// - Data (the check's JSON) stays UTF-8 with LF: its format requires UTF-8,
//   and the programs that read it are not people.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/output_stream.h"
#include "platform/standard_output.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

bool Unset(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
         GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

// Characters that JIS writes with a code Windows' code page 932 lacks,
// each replaced by the character code page 932 has in its place (the
// report's ranges are written with 〜, which would otherwise become "?").
wchar_t Cp932Form(wchar_t c) {
  switch (c) {
    case L'\u301C': return L'\uFF5E';  // 〜 -> ～
    case L'\u2016': return L'\u2225';  // ‖ -> ∥
    case L'\u2212': return L'\uFF0D';  // − -> －
    case L'\u00A2': return L'\uFFE0';  // ¢ -> ￠
    case L'\u00A3': return L'\uFFE1';  // £ -> ￡
    case L'\u00AC': return L'\uFFE2';  // ¬ -> ￢
    default: return c;
  }
}

Status WriteFailure(DWORD error) {
  Cause cause = Cause::kOther;
  // A reader that has gone (`| more` closed early) shows as a broken pipe.
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE)
    cause = Cause::kReaderGone;
  else if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
    cause = Cause::kDiskFull;
  return Status::Error("cannot write", "standard output",
                       win32::ErrorText(error), cause,
                       static_cast<long>(error));
}

class StandardStream final : public OutputStream {
 public:
  StandardStream(DWORD which, StreamText kind) : kind_(kind) {
    handle_ = GetStdHandle(which);
    if (Unset(handle_)) {
      // Started from cmd, a program without a console has no standard
      // handles unless they were redirected: it writes to the console of
      // the command prompt instead, when there is one.
      AttachConsole(ATTACH_PARENT_PROCESS);
      opened_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
      handle_ = opened_;
    }
    DWORD mode = 0;
    console_ = handle_ != INVALID_HANDLE_VALUE &&
               GetConsoleMode(handle_, &mode);
  }
  ~StandardStream() override {
    if (opened_ != INVALID_HANDLE_VALUE) CloseHandle(opened_);
  }
  StandardStream(const StandardStream&) = delete;
  StandardStream& operator=(const StandardStream&) = delete;

  bool usable() const { return handle_ != INVALID_HANDLE_VALUE; }

  Status Write(std::string_view text) override {
    if (!usable()) return WriteFailure(ERROR_INVALID_HANDLE);
    if (!console_ && kind_ == StreamText::kUtf8Data) return WriteBytes(text);
    // The report comes in blocks, which may end inside a character: its
    // first bytes wait for the rest.
    pending_.append(text);
    const std::size_t whole = WholeCharacters(pending_);
    const std::wstring wide =
        win32::Widen(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    return console_ ? WriteWide(wide) : WriteBytes(ForReading(wide));
  }

  Status Close() override {
    // A character cut short at the very end is written as it is.
    std::string rest;
    rest.swap(pending_);
    if (rest.empty()) return Status::Ok();
    return console_ ? WriteWide(win32::Widen(rest)) : WriteBytes(rest);
  }

 private:
  // The length of `text` less an incomplete UTF-8 sequence at its end.
  static std::size_t WholeCharacters(std::string_view text) {
    std::size_t start = text.size();
    for (int back = 0; back < 3 && start > 0; ++back) {
      const auto byte = static_cast<unsigned char>(text[start - 1]);
      if ((byte & 0xC0) != 0x80) {
        const std::size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3
                                 : byte >= 0xC0 ? 2 : 1;
        return text.size() - (start - 1) < need ? start - 1 : text.size();
      }
      --start;
    }
    return text.size();
  }

  // The code page readers of a file or a pipe expect, asked once.
  UINT ReadersCodePage() {
    if (code_page_ != 0) return code_page_;
    code_page_ = GetConsoleOutputCP();
    if (code_page_ == 0) {
      // Redirected in a command prompt, the program has no console yet:
      // the prompt's own code page (chcp) is the one its `type` reads.
      AttachConsole(ATTACH_PARENT_PROCESS);
      code_page_ = GetConsoleOutputCP();
    }
    if (code_page_ == 0) code_page_ = GetACP();
    return code_page_;
  }

  // The text in the readers' code page, every line ended by CR LF.
  std::string ForReading(std::wstring_view wide) {
    const UINT code_page = ReadersCodePage();
    std::wstring lines;
    lines.reserve(wide.size() + wide.size() / 16);
    for (wchar_t c : wide) {
      if (c == L'\n' && !after_cr_) lines += L'\r';
      after_cr_ = c == L'\r';
      lines += code_page == 932 ? Cp932Form(c) : c;
    }
    if (lines.empty()) return {};
    const int size = static_cast<int>(lines.size());
    const int n = WideCharToMultiByte(code_page, 0, lines.data(), size,
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) return win32::Narrow(lines);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(code_page, 0, lines.data(), size, bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
  }

  Status WriteWide(const std::wstring& wide) {
    for (std::size_t done = 0; done < wide.size();) {
      const auto chunk =
          static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      DWORD written = 0;
      if (!WriteConsoleW(handle_, wide.data() + done, chunk, &written,
                         nullptr) ||
          written == 0)
        return WriteFailure(GetLastError());
      done += written;
    }
    return Status::Ok();
  }

  Status WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto chunk =
          static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) ||
          written == 0)
        return WriteFailure(GetLastError());
      bytes.remove_prefix(written);
    }
    return Status::Ok();
  }

  StreamText kind_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE opened_ = INVALID_HANDLE_VALUE;
  bool console_ = false;
  bool after_cr_ = false;
  UINT code_page_ = 0;
  std::string pending_;
};

bool WriteWhole(DWORD which, std::string_view text) {
  StandardStream stream(which, StreamText::kForReading);
  if (!stream.usable()) return false;
  return stream.Write(text).ok() && stream.Close().ok();
}

}  // namespace

std::unique_ptr<OutputStream> NewStandardOutputStream(StreamText kind) {
  return std::make_unique<StandardStream>(STD_OUTPUT_HANDLE, kind);
}

bool WriteStandardOutput(std::string_view text) {
  return WriteWhole(STD_OUTPUT_HANDLE, text);
}

bool WriteStandardError(std::string_view text) {
  return WriteWhole(STD_ERROR_HANDLE, text);
}

}  // namespace gakufu

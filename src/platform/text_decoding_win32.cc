// Code page 932 through the system's converter, made to give what the iconv
// version gives: one U+FFFD for each byte that starts no character, and
// decoding goes on with the next byte. Left to itself, MultiByteToWideChar
// puts one U+30FB for a broken or unassigned pair, taking the byte after
// the lead with it (a blank after a stray lead byte would be lost), so
// once a text has failed the strict test each character is converted on
// its own.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_decoding.h"

namespace gakufu {
namespace {

constexpr UINT kCodePage = 932;

// Single bytes the system maps to U+0080 or to private-use characters
// although Shift-JIS leaves them unassigned; iconv rejects them.
bool IsUnassignedSingleByte(std::uint8_t b) {
  return b == 0x80 || b == 0xA0 || b >= 0xFD;
}

// The system converter's UTF-16, written to `out` as UTF-32; the count, or
// nothing when any of the input is undecodable.
std::optional<std::size_t> ConvertStrict(std::string_view bytes,
                                         char32_t* out) {
  if (bytes.empty()) return 0;
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS,
                                    bytes.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                          wide.data(), n) != n)
    return std::nullopt;
  // Code page 932 has no characters beyond the basic plane: no surrogates.
  for (wchar_t c : wide) *out++ = static_cast<char32_t>(c);
  return wide.size();
}

bool HasUnassignedSingleByte(std::string_view bytes) {
  // Pair by pair, since 0x80 and 0xA0 are also valid trail bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (IsDBCSLeadByteEx(kCodePage, b)) {
      ++i;
    } else if (IsUnassignedSingleByte(b)) {
      return true;
    }
  }
  return false;
}

}  // namespace

SystemCp932Converter::SystemCp932Converter() = default;
SystemCp932Converter::~SystemCp932Converter() = default;

bool SystemCp932Converter::available() const { return true; }

std::size_t SystemCp932Converter::Convert(std::string_view bytes, char32_t* out) {
  if (!HasUnassignedSingleByte(bytes)) {
    if (const auto n = ConvertStrict(bytes, out)) return *n;
  }
  char32_t* const start = out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      *out++ = b;
      ++i;
      continue;
    }
    const std::size_t length =
        IsDBCSLeadByteEx(kCodePage, b) && i + 1 < bytes.size() ? 2 : 1;
    const auto n = IsUnassignedSingleByte(b)
                       ? std::nullopt
                       : ConvertStrict(bytes.substr(i, length), out);
    if (n) {
      out += *n;
      i += length;
    } else {
      *out++ = kReplacementCharacter;
      ++i;
    }
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace gakufu

// Code page 932 through the system's converter, made to give what the iconv
// version gives: one U+FFFD for each byte that starts no character, and
// decoding goes on with the next byte. Left to itself, MultiByteToWideChar
// puts one U+30FB for a broken or unassigned pair, taking the byte after
// the lead with it (a blank after a stray lead byte would be lost), so
// once the whole text has failed the strict test each character is
// converted on its own.
#include <windows.h>

#include <cstdint>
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

// The system converter's UTF-16, appended to `text` as UTF-32; false, with
// `text` unchanged, when any of the input is undecodable.
bool ConvertStrict(std::string_view bytes, std::u32string* text) {
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS,
                                    bytes.data(), size, nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                          wide.data(), n) != n)
    return false;
  // Code page 932 has no characters beyond the basic plane: no surrogates.
  for (wchar_t c : wide) text->push_back(static_cast<char32_t>(c));
  return true;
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

std::u32string DecodeCp932(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  if (!HasUnassignedSingleByte(bytes) && ConvertStrict(bytes, &text))
    return text;
  text.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      text.push_back(b);
      ++i;
      continue;
    }
    const std::size_t length =
        IsDBCSLeadByteEx(kCodePage, b) && i + 1 < bytes.size() ? 2 : 1;
    if (!IsUnassignedSingleByte(b) &&
        ConvertStrict(bytes.substr(i, length), &text)) {
      i += length;
    } else {
      text.push_back(kReplacementCharacter);
      ++i;
    }
  }
  return text;
}

}  // namespace gakufu

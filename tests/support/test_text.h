// Printable forms of texts and bytes for test expectations and messages.
#ifndef GAKUFU_TESTS_SUPPORT_TEST_TEXT_H_
#define GAKUFU_TESTS_SUPPORT_TEST_TEXT_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gakufu {

// A core text as UTF-8, so that failures print readable Japanese. Written
// here rather than taken from the program's codec, so that the core's tests
// need nothing outside the core.
inline std::string Utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    static constexpr unsigned kLead[] = {0, 0xC0, 0xE0, 0xF0};
    int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    out += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
    while (tail-- > 0) out += static_cast<char>(0x80 | ((c >> (6 * tail)) & 0x3F));
  }
  return out;
}

// `text` written `count` times in a row.
inline std::u32string Repeat(std::u32string_view text, std::size_t count) {
  std::u32string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// The texts one after another. Tests build texts this way rather than
// with `U"..." + temporary`: GCC 12 at -O3 inlines that form's insertion at
// the front and then warns of a memcpy overlap that cannot happen
// (-Wrestrict), which warnings-as-errors would make a broken build.
inline std::u32string Joined(std::initializer_list<std::u32string_view> parts) {
  std::u32string out;
  for (std::u32string_view part : parts) out += part;
  return out;
}

// Bytes as upper-case hexadecimal pairs separated by blanks: "4D 54".
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

}  // namespace gakufu

#endif  // GAKUFU_TESTS_SUPPORT_TEST_TEXT_H_

// Code page 932 through glibc's iconv.
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

#include "platform/text_decoding.h"

namespace gakufu {

std::u32string DecodeCp932(std::string_view bytes) {
  std::u32string text;
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only ASCII can be read faithfully.
    for (char b : bytes) {
      const auto u = static_cast<std::uint8_t>(b);
      text.push_back(u < 0x80 ? u : kReplacementCharacter);
    }
    return text;
  }
  text.resize(bytes.size());  // never more characters than bytes
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* out = reinterpret_cast<char*>(text.data());
  std::size_t out_left = text.size() * sizeof(char32_t);
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1))
      break;
    // A byte that starts no character, or a character cut off at the end
    // of the file: one U+FFFD for the byte, then go on after it.
    if (errno != EILSEQ && errno != EINVAL) break;
    const char32_t replacement = kReplacementCharacter;
    std::memcpy(out, &replacement, sizeof replacement);
    out += sizeof replacement;
    out_left -= sizeof replacement;
    ++in;
    --in_left;
  }
  iconv_close(cd);
  text.resize(text.size() - out_left / sizeof(char32_t));
  return text;
}

}  // namespace gakufu

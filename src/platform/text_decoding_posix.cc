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
  // Converted through a small buffer, so the text only ever takes the
  // memory its characters need.
  text.reserve(bytes.size());  // never more characters than bytes
  char32_t block[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* out = reinterpret_cast<char*>(block);
    std::size_t out_left = sizeof block;
    const bool done =
        iconv(cd, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1);
    const int error = errno;
    text.append(block, (sizeof block - out_left) / sizeof(char32_t));
    if (done || error == E2BIG) continue;
    // A byte that starts no character, or a character cut off at the end
    // of the file: one U+FFFD for the byte, then go on after it.
    if (error != EILSEQ && error != EINVAL) break;
    text.push_back(kReplacementCharacter);
    ++in;
    --in_left;
  }
  iconv_close(cd);
  return text;
}

}  // namespace gakufu

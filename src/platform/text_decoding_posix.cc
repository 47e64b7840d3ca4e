// Code page 932 through glibc's iconv.
#include <errno.h>
#include <iconv.h>

#include <cstdint>

#include "platform/text_decoding.h"

namespace gakufu {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

SystemCp932Converter::SystemCp932Converter() {
  // glibc's wide characters are UCS-4 in the machine's byte order, as
  // char32_t is: one conversion step fewer than to UTF-32LE.
  const iconv_t cd = iconv_open("WCHAR_T", "CP932");
  if (cd != kNoConverter) handle_ = cd;
}

SystemCp932Converter::~SystemCp932Converter() {
  if (handle_ != nullptr) iconv_close(static_cast<iconv_t>(handle_));
}

bool SystemCp932Converter::available() const { return handle_ != nullptr; }

std::size_t SystemCp932Converter::Convert(std::string_view bytes, char32_t* out) {
  char32_t* const start = out;
  if (handle_ == nullptr) {
    // Without the converter only ASCII can be read faithfully.
    for (char b : bytes) {
      const auto u = static_cast<std::uint8_t>(b);
      *out++ = u < 0x80 ? u : kReplacementCharacter;
    }
    return bytes.size();
  }
  const auto cd = static_cast<iconv_t>(handle_);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    // Room for one character per byte left, which is all they can give.
    char* next = reinterpret_cast<char*>(out);
    std::size_t out_left = in_left * sizeof(char32_t);
    const bool done =
        iconv(cd, &in, &in_left, &next, &out_left) != static_cast<size_t>(-1);
    const int error = errno;
    out = reinterpret_cast<char32_t*>(next);
    // A byte that starts no character, or a character cut off at the end:
    // one U+FFFD for the byte, then go on after it. Anything else (no room
    // cannot happen) ends the text here rather than loop.
    if (done || (error != EILSEQ && error != EINVAL)) break;
    *out++ = kReplacementCharacter;
    ++in;
    --in_left;
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace gakufu

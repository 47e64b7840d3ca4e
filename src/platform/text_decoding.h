// Decoding a score file's bytes. Scores come from Japanese editors: old
// ones save Shift-JIS (code page 932), today's save UTF-8, some UTF-16.
#ifndef GAKUFU_PLATFORM_TEXT_DECODING_H_
#define GAKUFU_PLATFORM_TEXT_DECODING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace gakufu {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// A file that starts with a UTF-8 byte-order mark, or is valid UTF-8
// throughout and holds at least one multi-byte sequence, is UTF-8; one with
// a UTF-16 mark is UTF-16 of that byte order; anything else is code page
// 932. The mark is not part of the text. Bytes that cannot be decoded become
// U+FFFD; nothing is fatal.
std::u32string DecodeScoreBytes(std::string_view bytes);

// Code page 932. Undecodable bytes become U+FFFD, one for each byte; the
// decoding goes on with the byte after it.
std::u32string DecodeCp932(std::string_view bytes);

// The system's own code page 932 converter, one implementation per OS,
// opened once for a whole text. DecodeCp932 reads the common characters
// itself and hands it only the rest.
class Cp932Converter {
 public:
  Cp932Converter();
  ~Cp932Converter();
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;

  // False when the system has none; Convert then reads only ASCII.
  bool available() const;

  // Decodes `bytes` into `out`, which has room for bytes.size() characters
  // (no character takes less than a byte); returns how many it wrote. For
  // a part of a larger text, `bytes` must start and end at character
  // boundaries of the whole.
  std::size_t Convert(std::string_view bytes, char32_t* out);

 private:
  void* handle_ = nullptr;
};

// UTF-8 (lenient: each bad byte becomes U+FFFD) and UTF-16.
std::u32string DecodeUtf8(std::string_view bytes);
std::u32string DecodeUtf16(std::string_view bytes, bool big_endian);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_TEXT_DECODING_H_

// Decoding a score file's bytes. Scores come from Japanese editors: old
// ones save Shift-JIS (code page 932), today's save UTF-8, some UTF-16.
#ifndef GAKUFU_PLATFORM_TEXT_DECODING_H_
#define GAKUFU_PLATFORM_TEXT_DECODING_H_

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

// Code page 932, one implementation per OS. Undecodable bytes become U+FFFD.
std::u32string DecodeCp932(std::string_view bytes);

// UTF-8 (lenient: each bad byte becomes U+FFFD) and UTF-16.
std::u32string DecodeUtf8(std::string_view bytes);
std::u32string DecodeUtf16(std::string_view bytes, bool big_endian);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_TEXT_DECODING_H_

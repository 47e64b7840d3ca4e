// Choosing a score's encoding, and the UTF-8 and UTF-16 decoders.
#include "platform/text_decoding.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace gakufu {
namespace {

// The length of the valid UTF-8 sequence at bytes[i], or 0.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i,
                           char32_t* code_point) {
  const auto byte = [&](std::size_t k) {
    return static_cast<std::uint8_t>(bytes[k]);
  };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  }
  std::size_t length;
  char32_t value;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *code_point = value;
  return length;
}

// Eight bytes as one number, the first in the low byte, whatever the
// machine's byte order (compilers make this a single load).
std::uint64_t LoadEight(const unsigned char* p) {
  std::uint64_t value = 0;
  for (int k = 7; k >= 0; --k) value = value << 8 | p[k];
  return value;
}

// Decodes valid UTF-8 throughout, in one pass, into *text; false at the
// first byte that does not fit. Sets *multi_byte when any character took
// more than one byte. A large score should cost little per byte: ASCII goes
// up to eight bytes at a time, kana and kanji are decoded inline, and the
// characters go out in blocks.
bool DecodeValidUtf8(std::string_view bytes, std::u32string* text,
                     bool* multi_byte) {
  // No sequence gives more characters than it has bytes, so a stretch of
  // kStretch bytes fills at most a block; a turn of the loop may run up to
  // seven bytes past the stretch.
  constexpr std::size_t kStretch = 256;
  char32_t block[kStretch + 8];
  text->reserve(bytes.size());
  const auto* const first = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = first + bytes.size();
  const unsigned char* p = first;
  // Up to the last eight bytes every read ahead stays inside the text.
  while (end - p >= 8) {
    const unsigned char* const stop =
        p + std::min<std::ptrdiff_t>(kStretch, end - p - 7);
    char32_t* out = block;
    while (p < stop) {
      const std::uint64_t eight = LoadEight(p);
      if ((eight & 0x80) == 0) {
        // The ASCII bytes up to the next multi-byte character, at most
        // seven: the short runs between kana take one turn. (The top bit
        // stands in for the eighth byte, so that the count is never taken
        // of zero.)
        const int ascii =
            std::countr_zero((eight & 0x8080808080808080ULL) | 1ULL << 63) / 8;
        for (int k = 0; k < ascii; ++k) out[k] = p[k];
        out += ascii;
        p += ascii;
        continue;
      }
      // Kana and kanji take three bytes: a lead 1110xxxx and two 10xxxxxx.
      if ((eight & 0xC0C0F0) == 0x8080E0) {
        const char32_t c = static_cast<char32_t>((eight & 0x0F) << 12 |
                                                 (eight >> 2 & 0xFC0) |
                                                 (eight >> 16 & 0x3F));
        // Not overlong, and no surrogate; kana and kanji pass the first.
        if (c - 0x800 < 0xD800 - 0x800 || c >= 0xE000) {
          *out++ = c;
          p += 3;
          continue;
        }
      }
      char32_t c;
      const std::size_t length =
          Utf8SequenceAt(bytes, static_cast<std::size_t>(p - first), &c);
      if (length == 0) return false;
      *out++ = c;
      p += length;
    }
    text->append(block, static_cast<std::size_t>(out - block));
  }
  while (p < end) {
    char32_t c;
    const std::size_t length =
        Utf8SequenceAt(bytes, static_cast<std::size_t>(p - first), &c);
    if (length == 0) return false;
    text->push_back(c);
    p += length;
  }
  // Only a multi-byte character leaves fewer characters than bytes.
  *multi_byte = text->size() < bytes.size();
  return true;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    const std::size_t length = Utf8SequenceAt(bytes, i, &c);
    if (length == 0) {
      text.push_back(kReplacementCharacter);
      ++i;
    } else {
      text.push_back(c);
      i += length;
    }
  }
  return text;
}

std::u32string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::u32string text;
  text.reserve(bytes.size() / 2 + 1);
  const auto unit = [&](std::size_t k) -> char32_t {
    const auto a = static_cast<std::uint8_t>(bytes[k]);
    const auto b = static_cast<std::uint8_t>(bytes[k + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    text.push_back(u >= 0xD800 && u <= 0xDFFF ? kReplacementCharacter : u);
  }
  if (i < bytes.size()) text.push_back(kReplacementCharacter);
  return text;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u32string DecodeScoreBytes(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return DecodeUtf8(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  std::u32string text;
  bool multi_byte = false;
  if (DecodeValidUtf8(bytes, &text, &multi_byte) && multi_byte) return text;
  // Plain ASCII reads the same either way; Shift-JIS text almost never
  // passes as UTF-8.
  text = std::u32string();
  return DecodeCp932(bytes);
}

}  // namespace gakufu

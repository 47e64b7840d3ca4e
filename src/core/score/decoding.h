// Decoding a score file's bytes into its text. Scores come from Japanese
// editors: old ones save Shift-JIS (code page 932), today's save UTF-8, some
// UTF-16. Which one a file is, and which of its bytes could not be read,
// is decided here once; a host supplies only its code page 932 converter.
#ifndef GAKUFU_SCORE_DECODING_H_
#define GAKUFU_SCORE_DECODING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gakufu {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// A host's code page 932 converter (the system's, or a table the page
// takes from the browser), opened once for a whole text. DecodeCp932 reads
// the common characters itself and hands it only the rest.
class Cp932Converter {
 public:
  virtual ~Cp932Converter() = default;
  // False when the host has none; Convert then reads only ASCII.
  virtual bool available() const = 0;
  // Decodes `bytes` into `out`, which has room for bytes.size() characters
  // (no character takes less than a byte); returns how many it wrote. A
  // byte that starts no character becomes one U+FFFD, and decoding goes on
  // with the byte after it. For a part of a larger text, `bytes` must start
  // and end at character boundaries of the whole.
  virtual std::size_t Convert(std::string_view bytes, char32_t* out) = 0;
};

// A converter from a table of every two-byte character, by lead byte * 256
// + trail byte (0: none), for a host with a table and no converter.
class Cp932TableConverter final : public Cp932Converter {
 public:
  // `pairs` holds 65536 entries and outlives the converter.
  explicit Cp932TableConverter(const char16_t* pairs) : pairs_(pairs) {}
  bool available() const override { return true; }
  std::size_t Convert(std::string_view bytes, char32_t* out) override;

 private:
  const char16_t* pairs_;
};

enum class ScoreEncoding { kUtf8, kUtf16LittleEndian, kUtf16BigEndian, kCp932 };

struct DecodedScore {
  std::u32string text;
  ScoreEncoding encoding = ScoreEncoding::kUtf8;
  // The characters of `text` that stand for bytes that could not be read
  // (each a U+FFFD), in order. A U+FFFD that a UTF-8 file itself holds is
  // a character like any other.
  std::vector<std::size_t> undecodable;
};

// Where a score's text goes when it is decoded in pieces, straight into
// the reader, instead of being kept whole.
class DecodedPieces {
 public:
  virtual ~DecodedPieces() = default;
  // The next characters of the text, and how many of the file's bytes
  // were read for them and all before them.
  virtual void Take(std::u32string_view piece, std::size_t bytes_read) = 0;
  // What was taken so far was read in the wrong encoding (a Shift-JIS file
  // that began like UTF-8): the text starts again.
  virtual void Restart() = 0;
};

// Decodes as DecodeScore does, handing the text to `out` in pieces as it
// goes; `undecodable`, when given, receives the places of the U+FFFD that
// stand for bytes of a file with a byte-order mark (in code page 932, every
// U+FFFD does). Returns the encoding.
ScoreEncoding DecodeScoreInPieces(std::string_view bytes, Cp932Converter& cp932,
                                  DecodedPieces& out,
                                  std::vector<std::size_t>* undecodable = nullptr);

// A file that starts with a UTF-8 byte-order mark, or is valid UTF-8
// throughout and holds at least one multi-byte sequence, is UTF-8; one with
// a UTF-16 mark is UTF-16 of that byte order; anything else is code page
// 932. The mark is not part of the text. Bytes that cannot be decoded
// become U+FFFD; nothing is fatal.
DecodedScore DecodeScore(std::string_view bytes, Cp932Converter& cp932);

// Code page 932. Undecodable bytes become U+FFFD, one for each byte; the
// decoding goes on with the byte after it.
std::u32string DecodeCp932(std::string_view bytes, Cp932Converter& cp932);

// The length of the valid UTF-8 sequence at bytes[i] and its code point,
// or 0 when none starts there (inline: the decoder calls it per character).
inline std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i,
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

// UTF-8 (lenient: each bad byte becomes U+FFFD) and UTF-16; `undecodable`,
// when given, receives the index of every U+FFFD they put in.
std::u32string DecodeUtf8(std::string_view bytes,
                          std::vector<std::size_t>* undecodable = nullptr);
std::u32string DecodeUtf16(std::string_view bytes, bool big_endian,
                           std::vector<std::size_t>* undecodable = nullptr);
// The one UTF-8 encoder: a value that is no character becomes U+FFFD.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace gakufu

#endif  // GAKUFU_SCORE_DECODING_H_

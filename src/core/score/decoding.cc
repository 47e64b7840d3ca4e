// Choosing a score's encoding, and the decoders: UTF-8, UTF-16, and the
// common characters of code page 932 ahead of the host's converter.
#include "score/decoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace gakufu {
namespace {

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
// The characters go to `emit(characters, count, bytes_read)` in pieces,
// with how many bytes were read for them and all before.
template <typename Emit>
bool DecodeValidUtf8(std::string_view bytes, Emit&& emit, bool* multi_byte) {
  // No sequence gives more characters than it has bytes, so a stretch of
  // kStretch bytes fills at most a block; a turn of the loop may run up to
  // seven bytes past the stretch.
  constexpr std::size_t kStretch = 256;
  char32_t block[kStretch + 8];
  std::size_t characters = 0;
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
    emit(block, static_cast<std::size_t>(out - block),
         static_cast<std::size_t>(p - first));
    characters += static_cast<std::size_t>(out - block);
  }
  char32_t* out = block;
  while (p < end) {
    const std::size_t length =
        Utf8SequenceAt(bytes, static_cast<std::size_t>(p - first), out);
    if (length == 0) return false;
    ++out;
    p += length;
  }
  emit(block, static_cast<std::size_t>(out - block), bytes.size());
  characters += static_cast<std::size_t>(out - block);
  // Only a multi-byte character leaves fewer characters than bytes.
  *multi_byte = characters < bytes.size();
  return true;
}

// The character of a byte that is one on its own in code page 932 (ASCII
// and the half-width katakana), or kNotOneByte.
constexpr char32_t kNotOneByte = 0xFFFFFFFF;
constexpr char32_t OneByteCp932(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xA1 && b <= 0xDF) return U'\uFF61' + (b - 0xA1);
  return kNotOneByte;
}

// Code page 932 row 0x81, trail bytes 0x40 to 0xFC, as the systems'
// converters read it: blanks, punctuation, the long-vowel mark and the
// full-width signs. 0 marks an unassigned pair.
constexpr char16_t kCp932Row81[] = {
    0x3000, 0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B,  // 40
    0xFF1F, 0xFF01, 0x309B, 0x309C, 0x00B4, 0xFF40, 0x00A8, 0xFF3E,  // 48
    0xFFE3, 0xFF3F, 0x30FD, 0x30FE, 0x309D, 0x309E, 0x3003, 0x4EDD,  // 50
    0x3005, 0x3006, 0x3007, 0x30FC, 0x2015, 0x2010, 0xFF0F, 0xFF3C,  // 58
    0xFF5E, 0x2225, 0xFF5C, 0x2026, 0x2025, 0x2018, 0x2019, 0x201C,  // 60
    0x201D, 0xFF08, 0xFF09, 0x3014, 0x3015, 0xFF3B, 0xFF3D, 0xFF5B,  // 68
    0xFF5D, 0x3008, 0x3009, 0x300A, 0x300B, 0x300C, 0x300D, 0x300E,  // 70
    0x300F, 0x3010, 0x3011, 0xFF0B, 0xFF0D, 0x00B1, 0x00D7, 0x0000,  // 78
    0x00F7, 0xFF1D, 0x2260, 0xFF1C, 0xFF1E, 0x2266, 0x2267, 0x221E,  // 80
    0x2234, 0x2642, 0x2640, 0x00B0, 0x2032, 0x2033, 0x2103, 0xFFE5,  // 88
    0xFF04, 0xFFE0, 0xFFE1, 0xFF05, 0xFF03, 0xFF06, 0xFF0A, 0xFF20,  // 90
    0x00A7, 0x2606, 0x2605, 0x25CB, 0x25CF, 0x25CE, 0x25C7, 0x25C6,  // 98
    0x25A1, 0x25A0, 0x25B3, 0x25B2, 0x25BD, 0x25BC, 0x203B, 0x3012,  // A0
    0x2192, 0x2190, 0x2191, 0x2193, 0x3013, 0x0000, 0x0000, 0x0000,  // A8
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // B0
    0x2208, 0x220B, 0x2286, 0x2287, 0x2282, 0x2283, 0x222A, 0x2229,  // B8
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // C0
    0x2227, 0x2228, 0xFFE2, 0x21D2, 0x21D4, 0x2200, 0x2203, 0x0000,  // C8
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // D0
    0x0000, 0x0000, 0x2220, 0x22A5, 0x2312, 0x2202, 0x2207, 0x2261,  // D8
    0x2252, 0x226A, 0x226B, 0x221A, 0x223D, 0x221D, 0x2235, 0x222B,  // E0
    0x222C, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // E8
    0x212B, 0x2030, 0x266F, 0x266D, 0x266A, 0x2020, 0x2021, 0x00B6,  // F0
    0x0000, 0x0000, 0x0000, 0x0000, 0x25EF,                          // F8
};

// Stretches of code page 932 whose characters follow their codes: the
// full-width digits and letters, the kana, and 休, the one kanji that
// nearly every score holds (it writes a rest).
struct Cp932Run {
  std::uint8_t lead;
  std::uint8_t first_trail;
  std::uint8_t last_trail;
  char16_t first;
};
constexpr Cp932Run kCp932Runs[] = {
    {.lead = 0x82, .first_trail = 0x4F, .last_trail = 0x58, .first = u'０'},
    {.lead = 0x82, .first_trail = 0x60, .last_trail = 0x79, .first = u'Ａ'},
    {.lead = 0x82, .first_trail = 0x81, .last_trail = 0x9A, .first = u'ａ'},
    {.lead = 0x82, .first_trail = 0x9F, .last_trail = 0xF1, .first = u'ぁ'},
    {.lead = 0x83, .first_trail = 0x40, .last_trail = 0x7E, .first = u'ァ'},
    {.lead = 0x83, .first_trail = 0x80, .last_trail = 0x96, .first = u'ム'},
    {.lead = 0x8B, .first_trail = 0x78, .last_trail = 0x78, .first = u'休'},
};

// The pairs read without the converter, by lead byte and trail byte; 0 for
// a pair left to the converter. There is a row of 256 trail bytes for each
// of the lead bytes 0x81, 0x82, 0x83 and 0x8B, and an empty row 0 that
// every other byte shares.
struct Cp932PairTable {
  std::array<std::uint8_t, 256> row_of_lead{};
  std::array<char16_t, 5 * 256> pairs{};
};
constexpr Cp932PairTable kCp932Pairs = [] {
  Cp932PairTable table;
  std::size_t rows = 1;
  const auto row = [&](std::uint8_t lead) {
    if (table.row_of_lead[lead] == 0)
      table.row_of_lead[lead] = static_cast<std::uint8_t>(rows++);
    return table.row_of_lead[lead] * std::size_t{256};
  };
  const std::size_t row81 = row(0x81);
  for (std::size_t k = 0; k < std::size(kCp932Row81); ++k)
    table.pairs[row81 + 0x40 + k] = kCp932Row81[k];
  for (const Cp932Run& run : kCp932Runs) {
    const std::size_t start = row(run.lead);
    for (int trail = run.first_trail; trail <= run.last_trail; ++trail) {
      table.pairs[start + static_cast<std::size_t>(trail)] =
          static_cast<char16_t>(run.first + (trail - run.first_trail));
    }
  }
  return table;
}();

char16_t CommonCp932Pair(std::uint8_t lead, std::uint8_t trail) {
  return kCp932Pairs.pairs[kCp932Pairs.row_of_lead[lead] * std::size_t{256} +
                           trail];
}

// Whether the converter may read the byte as the first of two. Any other
// byte ends a character, wherever it stands: its own, or the pair it
// completes (a lead byte that it cannot complete became U+FFFD alone).
bool IsCp932LeadByte(std::uint8_t b) {
  return static_cast<std::uint8_t>(b - 0x81) < 0x1F ||
         static_cast<std::uint8_t>(b - 0xE0) < 0x1D;
}

}  // namespace

namespace {

// Lenient UTF-8 through `emit(characters, count, bytes_read)`, in pieces.
template <typename Emit>
void DecodeUtf8Into(std::string_view bytes, std::vector<std::size_t>* undecodable,
                    Emit&& emit) {
  constexpr std::size_t kPiece = 256;
  char32_t block[kPiece];
  std::size_t count = 0;  // in the block
  std::size_t emitted = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    const std::size_t length = Utf8SequenceAt(bytes, i, &c);
    if (length == 0) {
      if (undecodable != nullptr) undecodable->push_back(emitted + count);
      c = kReplacementCharacter;
    }
    block[count++] = c;
    i += length == 0 ? 1 : length;
    if (count == kPiece) {
      emit(block, count, i);
      emitted += count;
      count = 0;
    }
  }
  emit(block, count, bytes.size());
}

}  // namespace

std::u32string DecodeUtf8(std::string_view bytes,
                          std::vector<std::size_t>* undecodable) {
  std::u32string text;
  text.reserve(bytes.size());
  DecodeUtf8Into(bytes, undecodable,
                 [&](const char32_t* characters, std::size_t count, std::size_t) {
                   text.append(characters, count);
                 });
  return text;
}

std::u32string DecodeUtf16(std::string_view bytes, bool big_endian,
                           std::vector<std::size_t>* undecodable) {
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
    const bool lone = u >= 0xD800 && u <= 0xDFFF;
    if (lone && undecodable != nullptr) undecodable->push_back(text.size());
    text.push_back(lone ? kReplacementCharacter : u);
  }
  if (i < bytes.size()) {
    if (undecodable != nullptr) undecodable->push_back(text.size());
    text.push_back(kReplacementCharacter);
  }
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

namespace {

// Code page 932 through `emit(characters, count, bytes_read)`, in pieces;
// `scratch`
// takes what the converter decodes.
template <typename Emit>
void DecodeCp932Into(std::string_view bytes, Cp932Converter& converter,
                     std::u32string& scratch, Emit&& emit) {
  if (!converter.available()) {
    scratch.resize(bytes.size());
    emit(scratch.data(), converter.Convert(bytes, scratch.data()), bytes.size());
    return;
  }
  // The common characters are decoded here, into blocks: a stretch of
  // kStretch bytes fills at most one. The converter only ever sees text
  // that starts and ends at a character boundary of the whole, so that it
  // decodes it just as it would have decoded the whole.
  constexpr std::size_t kStretch = 256;
  char32_t block[kStretch];
  const auto* const first = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = first + bytes.size();
  const unsigned char* p = first;  // always at a character boundary
  while (p < end) {
    const unsigned char* const stop =
        p + std::min<std::ptrdiff_t>(kStretch, end - p);
    char32_t* out = block;
    while (p < stop) {
      const unsigned char b = *p;
      if (const char32_t one = OneByteCp932(b); one != kNotOneByte) {
        *out++ = one;
        ++p;
      } else {
        const char16_t c = end - p < 2 ? 0 : CommonCp932Pair(b, p[1]);
        if (c == 0) break;
        *out++ = c;
        p += 2;
      }
    }
    emit(block, static_cast<std::size_t>(out - block),
         static_cast<std::size_t>(p - first));
    if (p >= stop) continue;
    // The rest goes to the converter, up to an ASCII byte that surely
    // starts a character: one after a byte that cannot lead. Kana and signs
    // between kanji go along, since kanji seldom come alone and each call
    // has its cost.
    const unsigned char* rest_end = p + 1;
    while (rest_end < end &&
           (IsCp932LeadByte(rest_end[-1]) || *rest_end >= 0x80))
      ++rest_end;
    const auto rest = static_cast<std::size_t>(rest_end - p);
    if (scratch.size() < rest) scratch.resize(rest);
    emit(scratch.data(),
         converter.Convert(
             bytes.substr(static_cast<std::size_t>(p - first), rest),
             scratch.data()),
         static_cast<std::size_t>(rest_end - first));
    p = rest_end;
  }
}

}  // namespace

std::u32string DecodeCp932(std::string_view bytes, Cp932Converter& converter) {
  std::u32string text;
  text.reserve(bytes.size());  // never more characters than bytes
  std::u32string scratch;
  DecodeCp932Into(bytes, converter, scratch,
                  [&](const char32_t* characters, std::size_t count, std::size_t) {
                    text.append(characters, count);
                  });
  return text;
}

std::size_t Cp932TableConverter::Convert(std::string_view bytes,
                                         char32_t* out) {
  char32_t* const start = out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (const char32_t one = OneByteCp932(b); one != kNotOneByte) {
      *out++ = one;
      ++i;
    } else {
      const auto trail =
          i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[i + 1]) : 0;
      char16_t c = 0;
      if (IsCp932LeadByte(b) && i + 1 < bytes.size()) {
        c = CommonCp932Pair(b, trail);
        if (c == 0) c = pairs_[b * std::size_t{256} + trail];
      }
      // A byte that starts no character here is replaced alone, and the
      // byte after it is read afresh.
      *out++ = c != 0 ? c : kReplacementCharacter;
      i += c != 0 ? 2 : 1;
    }
  }
  return static_cast<std::size_t>(out - start);
}

ScoreEncoding DecodeScoreInPieces(std::string_view bytes, Cp932Converter& cp932,
                                  DecodedPieces& out,
                                  std::vector<std::size_t>* undecodable) {
  // The bytes read count from the file's start, its mark included.
  std::size_t mark = 0;
  // The decoders' small blocks gather into pieces of up to kPiece
  // characters: the reader pays for each piece, and more for a line that
  // two pieces share.
  constexpr std::size_t kPiece = std::size_t{1} << 14;
  std::u32string staged;
  staged.reserve(kPiece);
  std::size_t staged_read = 0;
  const auto flush = [&] {
    if (!staged.empty()) out.Take(staged, staged_read);
    staged.clear();
  };
  const auto take = [&](const char32_t* characters, std::size_t count,
                        std::size_t bytes_read) {
    if (staged.size() + count > kPiece) flush();
    if (count > kPiece) {
      out.Take(std::u32string_view(characters, count), mark + bytes_read);
      return;
    }
    staged.append(characters, count);
    staged_read = mark + bytes_read;
  };
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    mark = 3;
    DecodeUtf8Into(bytes.substr(3), undecodable, take);
    flush();
    return ScoreEncoding::kUtf8;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    const bool big_endian = bytes[0] == '\xFE';
    const std::u32string text =
        DecodeUtf16(bytes.substr(2), big_endian, undecodable);
    take(text.data(), text.size(), bytes.size());
    flush();
    return big_endian ? ScoreEncoding::kUtf16BigEndian
                      : ScoreEncoding::kUtf16LittleEndian;
  }
  bool multi_byte = false;
  if (DecodeValidUtf8(bytes, take, &multi_byte) && multi_byte) {
    flush();
    return ScoreEncoding::kUtf8;
  }
  // Plain ASCII reads the same either way; Shift-JIS text almost never
  // passes as UTF-8, and fails within its first characters.
  staged.clear();
  out.Restart();
  std::u32string scratch;
  DecodeCp932Into(bytes, cp932, scratch, take);
  flush();
  return ScoreEncoding::kCp932;
}

DecodedScore DecodeScore(std::string_view bytes, Cp932Converter& cp932) {
  // The whole text, kept.
  class Kept final : public DecodedPieces {
   public:
    explicit Kept(std::u32string& text) : text_(text) {}
    void Take(std::u32string_view piece, std::size_t) override {
      text_.append(piece);
    }
    void Restart() override { text_.clear(); }

   private:
    std::u32string& text_;
  };
  DecodedScore score;
  score.text.reserve(bytes.size());  // never more characters than bytes
  Kept kept(score.text);
  score.encoding = DecodeScoreInPieces(bytes, cp932, kept, &score.undecodable);
  // Code page 932 has no U+FFFD of its own: every one stands for a byte.
  if (score.encoding == ScoreEncoding::kCp932) {
    for (std::size_t i = 0; i < score.text.size(); ++i)
      if (score.text[i] == kReplacementCharacter) score.undecodable.push_back(i);
  }
  return score;
}

}  // namespace gakufu

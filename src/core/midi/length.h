// Note lengths and the characters that end an open note: shared by the
// track compiler and the start-marker pass, which must measure time alike.
#ifndef GAKUFU_MIDI_LENGTH_H_
#define GAKUFU_MIDI_LENGTH_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gakufu {

// Ticks at 96 per quarter note, indexed by the length digit.
inline constexpr std::array<double, 10> kLengthTable = {96, 384, 192, 32, 96,
                                                        144, 24, 12, 48, 16};

// The characters that end an open note, in table order.
inline constexpr std::u32string_view kCommandInitialTable =
    U"長|上下お楽て残音幅こぱや強弱間)*り調";

constexpr bool IsLengthDigit(char32_t c) { return c >= U'1' && c <= U'9'; }
constexpr bool IsNoteLetter(char32_t c) { return c >= U'A' && c <= U'H'; }
// Asked for nearly every character of a part: ASCII, which most note text
// is, is settled by a bitmap made from the table, and other characters
// first by a bitmap of the low bytes of the table's wide characters, which
// turns away nearly all of them before the table is searched.
inline constexpr std::array<std::uint64_t, 2> kAsciiCommandInitials = [] {
  std::array<std::uint64_t, 2> bits{};
  for (char32_t c : kCommandInitialTable)
    if (c < 0x80) bits[c / 64] |= std::uint64_t{1} << (c % 64);
  return bits;
}();
inline constexpr std::array<std::uint64_t, 4> kWideCommandInitialLowBytes = [] {
  std::array<std::uint64_t, 4> bits{};
  for (char32_t c : kCommandInitialTable) {
    const char32_t low = c & 0xFF;
    if (c >= 0x80) bits[low / 64] |= std::uint64_t{1} << (low % 64);
  }
  return bits;
}();
constexpr bool IsCommandInitial(char32_t c) {
  if (c < 0x80) return (kAsciiCommandInitials[c / 64] >> (c % 64)) & 1;
  const char32_t low = c & 0xFF;
  if (!((kWideCommandInitialLowBytes[low / 64] >> (low % 64)) & 1)) return false;
  return kCommandInitialTable.find(c) != std::u32string_view::npos;
}

// Reads the length whose first digit ("1" to "9") stands at text[*pos]:
// "16" and "32", then a "3" (triplet) or "5" (dotted). Moves *pos onto the
// last character that belongs to the length and returns its ticks. Inline:
// nearly every note reads one.
inline double ReadLength(std::u32string_view text, std::size_t* pos) {
  auto at = [text](std::size_t i) -> char32_t {
    return i < text.size() ? text[i] : U'\0';
  };
  const char32_t digit = text[*pos];
  double ticks = kLengthTable[digit - U'0'];
  std::size_t next = *pos + 1;
  if (digit == U'1' && at(next) == U'6') {
    ticks = kLengthTable[6];
    ++*pos;
    ++next;
  } else if (digit == U'3' && at(next) == U'2') {
    ticks = kLengthTable[7];
    ++*pos;
    ++next;
  }
  const char32_t suffix = at(next);
  if (suffix == U'3') {
    ticks = ticks / 3 * 2;
    ++*pos;
  } else if (suffix == U'5') {
    ticks = ticks + ticks / 2;
    ++*pos;
  }
  return ticks;
}

}  // namespace gakufu

#endif  // GAKUFU_MIDI_LENGTH_H_

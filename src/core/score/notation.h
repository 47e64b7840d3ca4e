// The facts of the notation that several passes must agree on: the part
// tail, note lengths, the characters that end a note, where every part
// starts, and the one rounding rule for numbers.
#ifndef GAKUFU_SCORE_NOTATION_H_
#define GAKUFU_SCORE_NOTATION_H_

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gakufu {

// An eighth rest and ten bar marks, appended to every non-empty part.
inline constexpr std::u32string_view kPartTail = U"H8||||||||||";
// The room a stage that makes a part's text anew leaves after it for what
// later stages append (the rhythm stage's bar marks, then the tail), so
// that appending them never moves the whole part to a larger buffer.
inline constexpr std::size_t kPartEndRoom = 2 * kPartTail.size();
// The tail's rest and its length, "H8": the phrase pass scans this much of
// the tail, and the compiler plays it.
inline constexpr std::size_t kTailRestLength = 2;
// The compiler reads no note or command in the last this many characters
// of a part: all bar marks of the tail, they are there only for what it
// reads ahead of the character it stands on (a command's number window, a
// note's accidental and length).
inline constexpr std::size_t kTailLookahead = 8;
static_assert(kTailLookahead <= kPartTail.size() - kTailRestLength,
              "the compiler must read the tail's rest");

// The word that turns a part into a rhythm part: its drum names become
// notes, and its notes sound on the rhythm channel.
inline constexpr std::u32string_view kRhythmWord = U"りずむ";

// Ticks at 96 per quarter note, indexed by the length digit.
inline constexpr std::array<double, 10> kLengthTable = {96, 384, 192, 32, 96,
                                                        144, 24, 12, 48, 16};
// An eighth note, the length of a note that gives none until "長" sets one.
inline constexpr double kInitialDefaultLength = kLengthTable[8];

// Every part starts in octave 5, whose "C" is key 60.
inline constexpr int kStartOctave = 5;
inline constexpr double kInitialBasePitch = 12 * kStartOctave;

// The characters that end an open note, in table order: the initials of
// the command words and a few marks.
inline constexpr std::u32string_view kCommandInitialTable =
    U"長|上下お楽て残音幅こぱや強弱間)*り調";

constexpr bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool IsLengthDigit(char32_t c) { return c >= U'1' && c <= U'9'; }

// Letters, kana and kanji: what a writer means to be read. Everything else
// (blanks, bar lines, punctuation, brackets, symbols, tabs) may stand
// anywhere for layout, and the check passes it over in silence.
constexpr bool IsWordCharacter(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
  return (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ') ||
         (c >= U'\u3041' && c <= U'\u309F') ||  // hiragana
         (c >= U'\u30A0' && c <= U'\u30FF' && c != U'・' && c != U'ー') ||
         (c >= U'\uFF66' && c <= U'\uFF9F') ||  // half-width katakana
         c == U'々' || c == U'〆' ||
         (c >= U'\u3400' && c <= U'\u4DBF') ||  // kanji
         (c >= U'\u4E00' && c <= U'\u9FFF') ||
         (c >= U'\uF900' && c <= U'\uFAFF') ||
         (c >= U'\U00020000' && c <= U'\U0003FFFF');
}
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

// The one rounding rule, wherever a number of the score becomes a whole
// one: the nearest whole number, a half going to the even neighbour.
// Inline and free of library calls: the compiler makes one for every byte
// it writes. Doubles from 2^52 up are whole already.
inline constexpr double kTwoTo52 = 4503599627370496.0;

// The nearest whole number to a value from 0 to below 2^52, a half going to
// the even one: adding and taking away 2^52 leaves it, by the default
// rounding of every operation.
inline double RoundBelowTwoTo52(double value) {
  return value + kTwoTo52 - kTwoTo52;
}

// MakeWhole of a value known not to be negative, without the sign
// handling: the hot paths that write note keys and times use it.
inline double WholeOfNonNegative(double value) {
  return value < kTwoTo52 ? RoundBelowTwoTo52(value) : value;
}

inline double MakeWhole(double value) {
  // NaN fails the test and stays.
  const double magnitude = std::fabs(value);
  if (!(magnitude < kTwoTo52)) return value;
  return std::copysign(RoundBelowTwoTo52(magnitude), value);
}

}  // namespace gakufu

#endif  // GAKUFU_SCORE_NOTATION_H_

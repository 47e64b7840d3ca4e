// Note lengths and the characters that end an open note: shared by the
// track compiler and the start-marker pass, which must measure time alike.
#ifndef GAKUFU_MIDI_LENGTH_H_
#define GAKUFU_MIDI_LENGTH_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace gakufu {

// Ticks at 96 per quarter note, indexed by the length digit.
inline constexpr std::array<double, 10> kLengthTable = {96, 384, 192, 32, 96,
                                                        144, 24, 12, 48, 16};

// The characters that end an open note, in table order.
inline constexpr std::u32string_view kCommandInitialTable =
    U"長|上下お楽て残音幅こぱや強弱間)*り調";

inline bool IsLengthDigit(char32_t c) { return c >= U'1' && c <= U'9'; }
inline bool IsNoteLetter(char32_t c) { return c >= U'A' && c <= U'H'; }
bool IsCommandInitial(char32_t c);

// Reads the length whose first digit ("1" to "9") stands at text[*pos]:
// "16" and "32", then a "3" (triplet) or "5" (dotted). Moves *pos onto the
// last character that belongs to the length and returns its ticks.
double ReadLength(std::u32string_view text, std::size_t* pos);

}  // namespace gakufu

#endif  // GAKUFU_MIDI_LENGTH_H_

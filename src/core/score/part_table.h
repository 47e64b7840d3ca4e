// The seventeen part texts of a score, in the normalised notation that every
// stage after the reader works on. Slot N is part N and becomes the track on
// MIDI channel N; slot 0 gathers unnumbered parts and is never compiled.
#ifndef GAKUFU_SCORE_PART_TABLE_H_
#define GAKUFU_SCORE_PART_TABLE_H_

#include <array>
#include <cstddef>
#include <string>

namespace gakufu {

inline constexpr int kSlotCount = 17;
inline constexpr int kRhythmSlot = 10;

// No real score comes near this many characters in one part. The stages
// that lengthen a part (name rewriting, phrase recalls) stop growing it
// there, so that no score can make a run endless or exhaust memory.
inline constexpr std::size_t kMaxPartLength = std::size_t{16} << 20;

using PartTable = std::array<std::u32string, kSlotCount>;

// The number of non-empty slots among 1 to 16.
int CountTracks(const PartTable& parts);

}  // namespace gakufu

#endif  // GAKUFU_SCORE_PART_TABLE_H_

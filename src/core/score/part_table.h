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

// The characters that the stages which lengthen parts (name rewriting,
// drum names, phrase recalls, the rests after a start marker) may add to a
// score, all parts together. No
// real score comes near it: the longest generated benchmark scores, 100 MB
// of names or recalls, add about 30 million. The worst few kilobytes of
// recalls stop there instead of filling memory: 32 Mi characters are 128
// MB of part text.
inline constexpr std::size_t kDefaultExpansionBudget = std::size_t{32} << 20;

// What is left of the budget while the stages run, handed from one to the
// next. A stage lets a part grow only as far as LimitFor allows and then
// charges what the part grew by: a part that shrank takes nothing.
class ExpansionBudget {
 public:
  explicit constexpr ExpansionBudget(
      std::size_t characters = kDefaultExpansionBudget)
      : left_(characters) {}

  // The length that a part now `length` characters long may grow to.
  constexpr std::size_t LimitFor(std::size_t length) const {
    return left_ > kNoLimit - length ? kNoLimit : length + left_;
  }
  // A part went from `before` to `after` characters.
  constexpr void Charge(std::size_t before, std::size_t after) {
    if (after > before) left_ -= after - before < left_ ? after - before : left_;
  }
  constexpr std::size_t left() const { return left_; }

 private:
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
  std::size_t left_;
};

using PartTable = std::array<std::u32string, kSlotCount>;

// The number of non-empty slots among 1 to 16.
int CountTracks(const PartTable& parts);

}  // namespace gakufu

#endif  // GAKUFU_SCORE_PART_TABLE_H_

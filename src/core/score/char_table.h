// A small table from characters to values, filled at compile time, for the
// sets of characters that a stage looks up at nearly every character of a
// text, most of which the set does not hold: open addressing over 128
// slots by a multiplicative hash, where a free slot ends every search for
// a character that is not there.
#ifndef GAKUFU_SCORE_CHAR_TABLE_H_
#define GAKUFU_SCORE_CHAR_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace gakufu {

template <typename Value>
class CharTable {
 public:
  static constexpr std::size_t kSlots = 128;

  // Adds `c`, which the table does not hold yet; at most kSlots - 1
  // characters, so that a slot stays free.
  constexpr void Insert(char32_t c, Value value) {
    // Only ever run at compile time, where this stops the build.
    if (++count_ == kSlots) throw "a character table needs a free slot";
    std::size_t slot = SlotOf(c);
    while (slots_[slot].used) slot = (slot + 1) % kSlots;
    slots_[slot] = {c, value, true};
  }

  // The value of `c`, or `missing` when the table does not hold it.
  constexpr Value Find(char32_t c, Value missing) const {
    for (std::size_t slot = SlotOf(c);; slot = (slot + 1) % kSlots) {
      const Slot& s = slots_[slot];
      if (!s.used) return missing;
      if (s.c == c) return s.value;
    }
  }

 private:
  struct Slot {
    char32_t c = 0;
    Value value{};
    bool used = false;
  };
  // The top 7 bits of the character times 2^32 / the golden ratio.
  static constexpr std::size_t SlotOf(char32_t c) {
    return (static_cast<std::uint32_t>(c) * 0x9E3779B1u) >> 25;
  }
  static_assert(kSlots == std::size_t{1} << 7);

  std::array<Slot, kSlots> slots_{};
  std::size_t count_ = 0;
};

}  // namespace gakufu

#endif  // GAKUFU_SCORE_CHAR_TABLE_H_

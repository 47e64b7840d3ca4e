// The search that several stages run over long texts in which what they
// look for is rare: the first character that passes a test.
#ifndef GAKUFU_SCORE_BLOCK_SCAN_H_
#define GAKUFU_SCORE_BLOCK_SCAN_H_

#include <cstddef>

namespace gakufu {

// The first character in [first, last) for which `test` gives true (or any
// number but 0: a test that needs no comparison is cheaper), or last.
// Whole blocks of kBlock characters are tested first with a loop that has
// no early exit, which the compiler turns into one that tests several
// characters at once; only the block that holds a hit, and the rest
// shorter than a block, are then walked one character at a time.
template <std::ptrdiff_t kBlock, typename Test>
inline const char32_t* FindFirst(const char32_t* first, const char32_t* last,
                                 Test test) {
  for (; last - first >= kBlock; first += kBlock) {
    unsigned hits = 0;
    for (std::ptrdiff_t i = 0; i < kBlock; ++i)
      hits |= static_cast<unsigned>(test(first[i]));
    if (hits != 0) break;
  }
  while (first != last && !test(*first)) ++first;
  return first;
}

}  // namespace gakufu

#endif  // GAKUFU_SCORE_BLOCK_SCAN_H_

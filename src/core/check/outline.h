// Which part a place of the score writes into, whether that part plays
// drums there and which phrases it may recall there, as the score reader
// and the phrase stage themselves read the score: for an editor's
// completion, which offers the drum names only where they are read and
// only the phrases recorded so far.
#ifndef GAKUFU_CHECK_OUTLINE_H_
#define GAKUFU_CHECK_OUTLINE_H_

#include <optional>
#include <string_view>
#include <vector>

#include "score/places.h"

namespace gakufu {

struct PartAtPlace {
  // The part slot: 1 to 16, or 0 for a part that is not played (ぱーと0,
  // ぱーと17 and above).
  int part = 0;
  // Part 10, or a part whose rhythm word comes before the place: from
  // there on its notes sound on the rhythm channel and its drum names are
  // read as drums.
  bool rhythm = false;
  // The phrases a recall typed there may name: those whose recording the
  // phrase stage began before it (in an earlier part, or earlier in this
  // one), each once, in the order recorded.
  std::vector<int> phrases;
};

// The part that text typed at `at` (line and column from 1, before the
// character there) would go to; nothing where such text would go to no
// part: on a part line, in a region marked as not to be read, in a
// comment. Only the text before the place is read.
std::optional<PartAtPlace> PartAt(std::u32string_view text, SourcePosition at);

}  // namespace gakufu

#endif  // GAKUFU_CHECK_OUTLINE_H_

// The part at a place: the text before it read by the score reader, with a
// probe character standing for what would be typed there, and the slot the
// probe lands in found by its origin.
#include "check/outline.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "prep/phrases.h"
#include "score/notation.h"
#include "score/origins.h"
#include "score/part_table.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

// The reader keeps any character above U+FFFF as it is (outside a
// comment), and no word of the notation holds this one: it neither starts
// a part line nor ends one.
constexpr char32_t kProbe = U'\U0010FFFF';

}  // namespace

std::optional<PartAtPlace> PartAt(std::u32string_view text, SourcePosition at) {
  const std::uint32_t place = Positions(text).IndexOf(at);
  // Text typed at the place follows what comes before it on its line, and
  // the start of a line decides whether it is a part line: the lines after
  // the place are left unread.
  std::u32string before(text.substr(0, place));
  before.push_back(kProbe);
  PartTable parts;
  OriginTable<CharOrigins> origins;
  StageLog log;
  ReadScore(before, parts, origins, log);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::u32string& part = parts[slot];
    if (part.empty() || origins[slot].Source(part.size() - 1) != place)
      continue;
    // The rhythm word is read in the part's folded text, as the rhythm
    // stage and the compiler read it: across the part's earlier lines, and
    // written in katakana too.
    const std::u32string_view read(part.data(), part.size() - 1);
    const bool rhythm = slot == kRhythmSlot ||
                        read.find(kRhythmWord) != std::u32string_view::npos;
    PartAtPlace found{slot, rhythm, {}};
    // The phrase stage reads the parts in the order of their slots: what a
    // later part records comes after this part is done with.
    ExpansionBudget budget;
    ScanPhrases(parts, origins, budget, log);
    for (const StageLog::Recording& recording : log.recordings) {
      if (recording.slot > slot) continue;
      if (std::find(found.phrases.begin(), found.phrases.end(),
                    recording.phrase) == found.phrases.end())
        found.phrases.push_back(recording.phrase);
    }
    return found;
  }
  return std::nullopt;
}

}  // namespace gakufu

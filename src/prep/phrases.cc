// The phrase pass.
#include "prep/phrases.h"

namespace gakufu {

PhraseScanResult ScanPhrases(PartTable& parts, std::size_t) {
  for (auto& text : parts)
    if (!text.empty()) text += kPartTail;
  return {};
}

}  // namespace gakufu

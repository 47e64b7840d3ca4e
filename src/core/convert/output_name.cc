// The name of a score's MIDI file.
#include "convert/output_name.h"

#include <algorithm>

namespace gakufu {
namespace {

constexpr std::string_view kOutputSuffix = "演奏.mid";
// 楽譜.txt
constexpr std::size_t kScoreSuffixCharacters = 6;

}  // namespace

std::string OutputNameFor(std::string_view score_name) {
  std::size_t keep = StartOfLastCharacters(score_name, kScoreSuffixCharacters);
  if (keep == std::string_view::npos)
    keep = std::min(score_name.rfind('.'), score_name.size());
  return std::string(score_name.substr(0, keep)) + std::string(kOutputSuffix);
}

}  // namespace gakufu

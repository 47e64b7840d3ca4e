// The name of a score's MIDI file.
#include "convert/output_name.h"

#include <algorithm>

namespace gakufu {
namespace {

constexpr std::string_view kOutputSuffix = "演奏.mid";
constexpr std::string_view kSheetSuffix = "五線譜.musicxml";
// 楽譜.txt
constexpr std::size_t kScoreSuffixCharacters = 6;

}  // namespace

std::string ScoreStem(std::string_view score_name) {
  std::size_t keep = StartOfLastCharacters(score_name, kScoreSuffixCharacters);
  if (keep == std::string_view::npos)
    keep = std::min(score_name.rfind('.'), score_name.size());
  return std::string(score_name.substr(0, keep));
}

std::string OutputNameFor(std::string_view score_name) {
  return ScoreStem(score_name) + std::string(kOutputSuffix);
}

std::string SheetNameFor(std::string_view score_name) {
  return ScoreStem(score_name) + std::string(kSheetSuffix);
}

}  // namespace gakufu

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
  // StartOfLastCharacters counts UTF-8 characters, not bytes, so the six characters of 楽譜.txt are
  // dropped whatever their byte length; for 曲楽譜.txt it gives the offset just after 曲.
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

// A path is the system's: Windows takes either slash.
#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/";
#else
constexpr std::string_view kSeparators = "/";
#endif

// With no separator the whole path is the name, so the folder part is empty.
std::size_t NameStart(std::string_view path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The folder part is kept byte for byte, with its trailing separator, and only the name after it
// is renamed.
std::string OutputPathFor(std::string_view score_path) {
  const std::size_t name_start = NameStart(score_path);
  return std::string(score_path.substr(0, name_start)) +
         OutputNameFor(score_path.substr(name_start));
}

std::string SheetPathFor(std::string_view score_path) {
  const std::size_t name_start = NameStart(score_path);
  return std::string(score_path.substr(0, name_start)) +
         SheetNameFor(score_path.substr(name_start));
}

}  // namespace gakufu

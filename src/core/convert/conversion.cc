// The conversion stages in their fixed order.
#include "convert/conversion.h"

#include <utility>

#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "prep/phrases.h"
#include "prep/rhythm_part.h"
#include "prep/start_marker.h"
#include "score/rewrite_names.h"

namespace gakufu {

std::string RewriteCutNotice(int slot) {
  return "ぱーと" + std::to_string(slot) +
         " は楽器名やコード名の書き換えで長くなりすぎたため、そこから先は書き換えずにそのまま演奏します。";
}

std::string PhraseCutNotice(int slot) {
  return "ぱーと" + std::to_string(slot) +
         " はフレーズの呼び出しで長くなりすぎたため、そこから先の呼び出しを省きました。";
}

ConversionResult ConvertParts(PartTable parts, bool rewrite_names,
                              std::size_t max_part_length) {
  ConversionResult result;
  result.track_count = CountTracks(parts);
  SmfWriter writer(&result.midi);
  writer.WriteHeaderChunk(result.track_count);
  if (result.track_count == 0) return result;

  if (rewrite_names) {
    for (int slot : RewriteNames(parts, max_part_length))
      result.notices.push_back(RewriteCutNotice(slot));
  }
  PrepareRhythmParts(parts);
  const PhraseScanResult phrases = ScanPhrases(parts, max_part_length);
  for (int slot : phrases.cut_short_slots)
    result.notices.push_back(PhraseCutNotice(slot));
  if (phrases.start_slot != 0) StartFromMarker(parts, phrases.start_slot);
  // A note of a few characters makes about ten bytes: room for that much
  // saves growing the output step by step, with a copy at every step.
  // Room that stays unused is never touched, so it costs no memory.
  std::size_t characters = 0;
  for (const std::u32string& part : parts) characters += part.size();
  result.midi.reserve(result.midi.size() + 4 * characters);
  CompileParts(parts, writer);
  return result;
}

}  // namespace gakufu

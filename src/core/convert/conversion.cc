// The conversion stages in their fixed order.
#include "convert/conversion.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "prep/phrases.h"
#include "prep/rhythm_part.h"
#include "prep/start_marker.h"
#include "score/rewrite_names.h"

namespace gakufu {
namespace {

// One notice for each part that a stage stopped growing: "ぱーとN は"
// followed by what made the score too long and what was left out.
void AddPartNotices(const std::vector<int>& slots, std::string_view reason,
                    ConversionResult& result) {
  for (int slot : slots) {
    result.notices.push_back("ぱーと" + std::to_string(slot) + " は" +
                             std::string(reason));
  }
}

}  // namespace

ConversionResult ConvertParts(PartTable parts,
                              const ConversionOptions& options) {
  ConversionResult result;
  result.track_count = CountTracks(parts);
  SmfWriter writer(&result.midi);
  writer.WriteHeaderChunk(result.track_count);
  if (result.track_count == 0) return result;

  ExpansionBudget budget(options.expansion_budget);
  if (options.rewrite_names) {
    AddPartNotices(RewriteNames(parts, budget),
                   "楽器名やコード名の書き換えで楽譜が長くなりすぎたため、"
                   "そこから先は書き換えずにそのまま演奏します。",
                   result);
  }
  AddPartNotices(PrepareRhythmParts(parts, budget),
                 "打楽器名の書き換えで楽譜が長くなりすぎたため、"
                 "そこから先は書き換えずにそのまま演奏します。",
                 result);
  const PhraseScanResult phrases = ScanPhrases(parts, budget);
  AddPartNotices(phrases.cut_short_slots,
                 "フレーズの呼び出しで楽譜が長くなりすぎたため、"
                 "そこから先の呼び出しを省きました。",
                 result);
  if (phrases.start_slot != 0) {
    AddPartNotices(StartFromMarker(parts, phrases.start_slot, budget),
                   "開始位置にかかる音の残りを休符で埋めると楽譜が長くなりすぎたため、"
                   "埋めきれなかった分だけ後の音が早く始まります。",
                   result);
  }
  // A note of a few characters makes about ten bytes: room for that much
  // saves growing the output step by step, with a copy at every step.
  // Room that stays unused is never touched, so it costs no memory.
  std::size_t characters = 0;
  for (const std::u32string& part : parts) characters += part.size();
  result.midi.reserve(
      std::min(result.midi.size() + 4 * characters, options.max_output_bytes));
  const int cut_slot = CompileParts(parts, writer, options.max_output_bytes);
  if (cut_slot != 0) {
    bool later_tracks = false;
    for (int slot = cut_slot + 1; slot < kSlotCount; ++slot)
      later_tracks = later_tracks || !parts[slot].empty();
    result.notices.push_back(
        "ぱーと" + std::to_string(cut_slot) +
        " の途中で演奏ファイルが大きくなりすぎたため、そこから先" +
        (later_tracks ? "と後のぱーと" : "") + "は書き出していません。");
  }
  return result;
}

}  // namespace gakufu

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

std::string RewriteCutNotice(int slot) {
  return "ぱーと" + std::to_string(slot) +
         " は楽器名やコード名の書き換えで楽譜が長くなりすぎたため、"
         "そこから先は書き換えずにそのまま演奏します。";
}

std::string DrumCutNotice(int slot) {
  return "ぱーと" + std::to_string(slot) +
         " は打楽器名の書き換えで楽譜が長くなりすぎたため、"
         "そこから先は書き換えずにそのまま演奏します。";
}

std::string PhraseCutNotice(int slot) {
  return "ぱーと" + std::to_string(slot) +
         " はフレーズの呼び出しで楽譜が長くなりすぎたため、"
         "そこから先の呼び出しを省きました。";
}

std::string StartCutNotice(int slot) {
  return "ぱーと" + std::to_string(slot) +
         " は開始位置にかかる音の残りを休符で埋めると楽譜が長くなりすぎたため、"
         "埋めきれなかった分だけ後の音が早く始まります。";
}

std::string OutputCutNotice(const PartTable& parts, int cut_slot) {
  bool later_tracks = false;
  for (int slot = cut_slot + 1; slot < kSlotCount; ++slot)
    later_tracks = later_tracks || !parts[slot].empty();
  return "ぱーと" + std::to_string(cut_slot) +
         " の途中で演奏ファイルが大きくなりすぎたため、そこから先" +
         (later_tracks ? "と後のぱーと" : "") + "は書き出していません。";
}

template <typename Origins>
void PrepareParts(PartTable& parts, OriginTable<Origins>& at,
                  const ConversionOptions& options, StageLog& log) {
  ExpansionBudget budget(options.expansion_budget);
  if (options.rewrite_names) RewriteNames(parts, at, budget, log);
  PrepareRhythmParts(parts, at, budget, log);
  const int marked = ScanPhrases(parts, at, budget, log);
  if (marked != 0) StartFromMarker(parts, at, marked, budget, log);
}
template void PrepareParts(PartTable&, OriginTable<NoOrigins>&,
                           const ConversionOptions&, StageLog&);
template void PrepareParts(PartTable&, OriginTable<CharOrigins>&,
                           const ConversionOptions&, StageLog&);

std::vector<std::string> StageNotices(const StageLog& log) {
  std::vector<std::string> notices;
  for (const StageNote& note : log.notes) {
    const int slot = static_cast<int>(note.number);
    switch (note.event) {
      case StageEvent::kRewriteCut: notices.push_back(RewriteCutNotice(slot)); break;
      case StageEvent::kDrumCut: notices.push_back(DrumCutNotice(slot)); break;
      case StageEvent::kPhraseCut: notices.push_back(PhraseCutNotice(slot)); break;
      case StageEvent::kStartCut: notices.push_back(StartCutNotice(slot)); break;
      default: break;  // what the check reports
    }
  }
  return notices;
}

ConversionResult ConvertParts(PartTable parts,
                              const ConversionOptions& options) {
  ConversionResult result;
  result.track_count = CountTracks(parts);
  SmfWriter writer(&result.midi);
  writer.WriteHeaderChunk(result.track_count);
  if (result.track_count == 0) return result;

  OriginTable<NoOrigins> at;
  StageLog log;
  PrepareParts(parts, at, options, log);
  result.notices = StageNotices(log);
  // A note of a few characters makes about ten bytes: room for that much
  // saves growing the output step by step, with a copy at every step.
  // Room that stays unused is never touched, so it costs no memory.
  std::size_t characters = 0;
  for (const std::u32string& part : parts) characters += part.size();
  result.midi.reserve(
      std::min(result.midi.size() + 4 * characters, options.max_output_bytes));
  const int cut_slot = CompileParts(parts, writer, options.max_output_bytes);
  if (cut_slot != 0) result.notices.push_back(OutputCutNotice(parts, cut_slot));
  return result;
}

}  // namespace gakufu

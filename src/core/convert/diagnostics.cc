// The stages' events in words.
#include "convert/diagnostics.h"

namespace gakufu {

// Every event has its row, in the order of the events.
consteval bool EveryEventHasItsRow() {
  // Each row's event must equal its index in kDiagnostics, so DiagnosticOf can index the table by
  // the event's value.
  int expected = 0;
  for (const Diagnostic& row : kDiagnostics)
    if (static_cast<int>(row.event) != expected++) return false;
  // The row count must also reach the last event, so no event is left without a row.
  return expected == static_cast<int>(StageEvent::kMarkerWithoutEffect) + 1;
}
static_assert(EveryEventHasItsRow());

const Diagnostic& DiagnosticOf(StageEvent event) {
  return kDiagnostics[static_cast<std::size_t>(event)];
}

std::string WithNumber(std::string_view text, std::string_view number) {
  // Only the first "{}" is filled. Text without one comes back unchanged. For example, "part {}
  // cut" with "3" gives "part 3 cut".
  const std::size_t at = text.find("{}");
  if (at == std::string_view::npos) return std::string(text);
  std::string filled(text.substr(0, at));
  filled += number;
  filled += text.substr(at + 2);
  return filled;
}

std::string OutputCutNotice(const PartTable& parts, int cut_slot) {
  bool later_tracks = false;
  // Any non-empty part after `cut_slot` adds the words about later parts to the notice.
  for (int slot = cut_slot + 1; slot < kSlotCount; ++slot)
    later_tracks = later_tracks || !parts[slot].empty();
  return "ぱーと" + std::to_string(cut_slot) +
         " の途中で演奏ファイルが大きくなりすぎたため、そこから先" +
         (later_tracks ? "と後のぱーと" : "") + "は書き出していません。";
}

}  // namespace gakufu

// Ticks to seconds at a file's tempi.
#include "midi/tempo_map.h"

#include <algorithm>
#include <utility>

#include "midi/smf_writer.h"

namespace gakufu {

TempoMap::TempoMap(std::vector<TempoChange> changes)
    : changes_(std::move(changes)) {
  // Stable, so among changes at one tick the later one is applied last in SecondsAt and its tempo
  // wins.
  std::stable_sort(changes_.begin(), changes_.end(),
                   [](const TempoChange& a, const TempoChange& b) {
                     return a.tick < b.tick;
                   });
}

double TempoMap::SecondsAt(double tick) const {
  double seconds = 0;
  double last_tick = 0;
  double micros = kDefaultMicrosPerQuarter;
  for (const auto& [at, value] : changes_) {
    // A change at exactly `tick` is skipped, since it only governs time after `tick`.
    if (at >= tick) break;
    // Ticks over kDivision give quarter notes, each lasting `micros` microseconds; at the default
    // 500000, one quarter adds 0.5 seconds.
    seconds += (at - last_tick) / kDivision * micros / 1e6;
    last_tick = at;
    micros = value;
  }
  return seconds + (tick - last_tick) / kDivision * micros / 1e6;
}

}  // namespace gakufu

// Ticks to seconds at a file's tempi: the one reading of tempo events that
// the check's lengths and the page's timings share.
#ifndef GAKUFU_MIDI_TEMPO_MAP_H_
#define GAKUFU_MIDI_TEMPO_MAP_H_

#include <utility>
#include <vector>

namespace gakufu {

// A tempo event: from `tick` on, a quarter note lasts `microseconds`.
struct TempoChange {
  double tick = 0;
  double microseconds = 0;
};

// A quarter note lasts this long until the first tempo event: 120 a
// minute, as every player reads a file without one.
inline constexpr double kDefaultMicrosPerQuarter = 500000;

class TempoMap {
 public:
  // Tempo events act on every track, from wherever they stand: those of
  // all tracks together, put in order of time (events at one tick keep
  // their order, the later one winning).
  explicit TempoMap(std::vector<TempoChange> changes);

  // Seconds from the start to `tick`.
  double SecondsAt(double tick) const;

  std::vector<TempoChange> Take() { return std::move(changes_); }

 private:
  std::vector<TempoChange> changes_;
};

}  // namespace gakufu

#endif  // GAKUFU_MIDI_TEMPO_MAP_H_

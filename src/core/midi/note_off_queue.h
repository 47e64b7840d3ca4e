// The note-offs of chord notes, held until the time written into the track
// reaches them.
#ifndef GAKUFU_MIDI_NOTE_OFF_QUEUE_H_
#define GAKUFU_MIDI_NOTE_OFF_QUEUE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "midi/smf_writer.h"

namespace gakufu {

// Entries stand in the order in which they fall due. Each entry's time
// counts from the one before it (the first one's from the current end of
// the track's time line), and every operation does its arithmetic on those
// differences in the same order as a flat list would, so the ticks written
// are the same to the last bit. Of entries that fall due together, the one
// entered last comes off first. There is no limit on the number of entries.
class PendingNoteOffQueue {
 public:
  bool empty() const { return groups_.empty(); }
  void Clear() { groups_.clear(); }

  // A note-off `ticks` (at least 0) after the current end of the time line.
  void InsertPendingNoteOff(double ticks, std::uint8_t key) {
    // The notes of a chord mostly end together: then the key joins the
    // group due next, which is what the full walk would find.
    if (!groups_.empty() && ticks == groups_.back().ticks) {
      groups_.back().keys.push_back(static_cast<char>(key));
      return;
    }
    InsertIntoGroups(ticks, key);
  }

  // Writes the note-offs that fall due within `span` ticks, each after its
  // delta-time, on `channel` (1 to 16), and returns what is left of the span
  // after the last of them.
  double DrainPendingNoteOffs(double span, int channel, SmfWriter& writer);

 private:
  void InsertIntoGroups(double ticks, std::uint8_t key);

  // Entries that fall due at one moment: in a flat list, the first would
  // be `ticks` after the entry before it and the others 0 after it. Keeping
  // them together lets an insertion pass a whole chord in one step.
  struct Group {
    double ticks;
    // In order of entry: last one due first. A string, whose short form
    // holds a chord's keys without a heap allocation for every group.
    std::string keys;
  };
  // Latest due first: the group due next is at the back, where draining
  // takes it off, and a chord's groups, which a note drains soon after, are
  // entered near the back.
  std::vector<Group> groups_;
};

}  // namespace gakufu

#endif  // GAKUFU_MIDI_NOTE_OFF_QUEUE_H_

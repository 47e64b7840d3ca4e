// The chord note-off queue.
#include "midi/note_off_queue.h"

namespace gakufu {

void PendingNoteOffQueue::InsertIntoGroups(double ticks, std::uint8_t key) {
  // Walks from the group due next towards later ones. Moving on only while
  // strictly later puts a new entry in front of those due at the same
  // moment. Once ticks is above a group's time, what is left is above 0 (a
  // difference of two distinct doubles never is 0), so it also passes the
  // group's other entries, whose times are 0.
  std::size_t i = groups_.size();
  while (i > 0 && ticks > groups_[i - 1].ticks) {
    ticks -= groups_[i - 1].ticks;
    --i;
  }
  if (i > 0 && ticks == groups_[i - 1].ticks) {
    groups_[i - 1].keys.push_back(static_cast<char>(key));
    return;
  }
  if (i > 0) groups_[i - 1].ticks -= ticks;
  groups_.insert(groups_.begin() + static_cast<std::ptrdiff_t>(i),
                 Group{ticks, std::string(1, static_cast<char>(key))});
}

double PendingNoteOffQueue::DrainPendingNoteOffs(double span, int channel, SmfWriter& writer) {
  while (!groups_.empty() && span >= groups_.back().ticks) {
    Group& due = groups_.back();
    span -= due.ticks;
    writer.AppendDeltaTime(due.ticks);
    writer.AppendEvent(static_cast<std::uint8_t>(0x80 + channel - 1),
                       static_cast<std::uint8_t>(due.keys.back()), 0x7F);
    due.keys.pop_back();
    if (due.keys.empty()) {
      groups_.pop_back();
    } else {
      due.ticks = 0;
    }
  }
  if (!groups_.empty()) groups_.back().ticks -= span;
  return span;
}

}  // namespace gakufu

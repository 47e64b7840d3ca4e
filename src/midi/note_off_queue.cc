// The chord note-off queue.
#include "midi/note_off_queue.h"

namespace gakufu {

void PendingNoteOffQueue::InsertPendingNoteOff(double ticks, std::uint8_t key) {
  auto it = groups_.begin();
  // Moving on only while strictly later puts a new entry in front of those
  // due at the same moment. Once ticks is above a group's time, what is
  // left is above 0 (a difference of two distinct doubles never is 0), so
  // it also passes the group's other entries, whose times are 0.
  while (it != groups_.end() && ticks > it->ticks) {
    ticks -= it->ticks;
    ++it;
  }
  if (it != groups_.end() && ticks == it->ticks) {
    it->keys.push_back(static_cast<char>(key));
    return;
  }
  if (it != groups_.end()) it->ticks -= ticks;
  groups_.insert(it, Group{ticks, std::string(1, static_cast<char>(key))});
}

double PendingNoteOffQueue::DrainPendingNoteOffs(double span, int channel, SmfWriter& writer) {
  while (!groups_.empty() && span >= groups_.front().ticks) {
    Group& due = groups_.front();
    span -= due.ticks;
    writer.AppendDeltaTime(due.ticks);
    writer.AppendEventByte(0x80 + channel - 1);
    writer.AppendEventByte(static_cast<std::uint8_t>(due.keys.back()));
    writer.AppendEventByte(0x7F);
    due.keys.pop_back();
    if (due.keys.empty()) {
      groups_.pop_front();
    } else {
      due.ticks = 0;
    }
  }
  if (!groups_.empty()) groups_.front().ticks -= span;
  return span;
}

}  // namespace gakufu

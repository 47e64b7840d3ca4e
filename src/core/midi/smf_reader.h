// Reading back a track chunk the writer made: its notes, the instruments it
// selects, its tempo events and its length. The check times and places
// the notes of the file it wrote by it.
#ifndef GAKUFU_MIDI_SMF_READER_H_
#define GAKUFU_MIDI_SMF_READER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "midi/smf_writer.h"
#include "midi/tempo_map.h"

namespace gakufu {

inline constexpr std::uint8_t kEndOfTrack = 0x2F;

// What a track chunk holds besides its notes.
struct TrackEvents {
  std::vector<int> programs;  // each once, in the order first selected
  std::vector<TempoChange> tempi;
  double end_tick = 0;
  int channel = 0;  // of its last sounding note, 0 without one
};

// What on_note returns for a note its caller does not keep.
inline constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

// Walks the track chunk at `chunk` (as the writer made it) and hands every
// sounding note-on to `on_note(tick, channel, key, velocity)`, which
// returns the note's index among the caller's notes (kNotKept: none); each
// note-off ends the earliest sounding note of its channel and key there,
// with `on_note_end(index, tick)`. Returns the chunk's end.
template <typename OnNote, typename OnNoteEnd>
std::size_t ReadTrack(std::string_view file, std::size_t chunk,
                      TrackEvents& track, OnNote on_note,
                      OnNoteEnd on_note_end) {
  constexpr std::size_t kChunkHeaderSize = 8;
  const auto* const bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const std::size_t length = std::size_t{bytes[chunk + 4]} << 24 |
                             std::size_t{bytes[chunk + 5]} << 16 |
                             std::size_t{bytes[chunk + 6]} << 8 |
                             bytes[chunk + 7];
  const std::uint8_t* p = bytes + chunk + kChunkHeaderSize;
  const std::uint8_t* const end =
      bytes + std::min(file.size(), chunk + kChunkHeaderSize + length);
  // The sounding notes of each channel and key, oldest first from `head`.
  struct Sounding {
    std::vector<std::size_t> notes;
    std::size_t head = 0;
  };
  std::vector<Sounding> sounding(16 * 128);
  double tick = 0;
  // The writer made the chunk, so it is whole; the bounds are kept all the
  // same, and an event cut short ends the reading.
  while (p < end) {
    std::uint32_t delta = 0;
    std::uint8_t b = 0;
    do {
      b = *p++;
      delta = delta << 7 | (b & 0x7F);
    } while ((b & 0x80) != 0 && p < end);
    tick += delta;
    if (p == end) break;
    const std::uint8_t status = *p++;
    if (status == kMetaEvent) {
      if (end - p < 2) break;
      const std::uint8_t type = p[0];
      const std::uint8_t size = p[1];
      p += 2;
      if (type == kSetTempo && size == kSetTempoLength && end - p >= 3)
        track.tempi.push_back({tick, double(p[0] << 16 | p[1] << 8 | p[2])});
      p += std::min<std::size_t>(size, static_cast<std::size_t>(end - p));
      if (type == kEndOfTrack) break;
      continue;
    }
    const int kind = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    if (kind == kProgramChange) {
      if (p == end) break;
      const int program = *p++;
      if (std::find(track.programs.begin(), track.programs.end(), program) ==
          track.programs.end())
        track.programs.push_back(program);
      continue;
    }
    if (end - p < 2) break;
    const int key = p[0] & 0x7F;
    const int velocity = p[1];
    p += 2;
    if (kind != kNoteOn && kind != kNoteOff) continue;
    Sounding& open = sounding[static_cast<std::size_t>((channel - 1) * 128 + key)];
    if (kind == kNoteOn && velocity > 0) {
      const std::size_t index = on_note(tick, channel, key, velocity);
      if (index != kNotKept) open.notes.push_back(index);
      track.channel = channel;
    } else if (kind == kNoteOff && open.head < open.notes.size()) {
      on_note_end(open.notes[open.head++], tick);
      if (open.head == open.notes.size()) {
        open.notes.clear();
        open.head = 0;
      }
    }
  }
  track.end_tick = tick;
  return static_cast<std::size_t>(end - bytes);
}

}  // namespace gakufu

#endif  // GAKUFU_MIDI_SMF_READER_H_

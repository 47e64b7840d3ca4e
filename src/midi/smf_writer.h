// The byte layout of the output: a format-1 Standard MIDI File at 96 ticks
// per quarter note, assembled in memory so that a failed or half-done
// conversion never touches the disk.
#ifndef GAKUFU_MIDI_SMF_WRITER_H_
#define GAKUFU_MIDI_SMF_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gakufu {

// The largest delta-time that one variable-length quantity can carry.
inline constexpr std::uint32_t kMaxDeltaTime = 0x0FFFFFFF;

class SmfWriter {
 public:
  // Bytes are appended to *out, which must outlive the writer.
  explicit SmfWriter(std::string* out) : out_(out) {}

  // The 14 header bytes; the track count is written as one byte after a 00.
  void WriteHeaderChunk(int track_count);

  // "MTrk" with a placeholder length; the event buffer starts with the first
  // delta-time 00. Returns the position of the length field's lower three
  // bytes (offset 5 of the chunk).
  std::size_t BeginTrackChunk();
  // A byte value; a fraction is made whole (half to even). Callers keep
  // values within 0 to 255; anything else is clamped there, never cast
  // out of range.
  void AppendEventByte(double value);
  // The standard variable-length quantity (one to four bytes) of the whole
  // number of ticks; a negative or NaN count is written as 0. A time beyond
  // kMaxDeltaTime is carried in steps of kMaxDeltaTime, each followed by an
  // empty text event (FF 01 00), so that no time is ever lost.
  void AppendDeltaTime(double ticks);
  // Moves the buffered bytes into the track.
  void FlushEventBuffer();
  // Flushes what is left, writes the closing bytes and patches the true
  // 32-bit length into the chunk header.
  void EndTrackChunk(std::size_t length_field_position);

 private:
  void AppendQuantity(std::uint32_t value);

  std::string* out_;
  std::vector<std::uint8_t> event_buffer_;
  std::uint32_t track_byte_count_ = 0;
};

}  // namespace gakufu

#endif  // GAKUFU_MIDI_SMF_WRITER_H_

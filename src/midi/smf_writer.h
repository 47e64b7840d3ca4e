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

class SmfWriter {
 public:
  // Bytes are appended to *out, which must outlive the writer.
  explicit SmfWriter(std::string* out) : out_(out) {}

  // The 14 header bytes; the track count is written as one byte after a 00.
  void WriteHeaderChunk(int track_count);

  // "MTrk" with a placeholder length; the event buffer starts with the first
  // delta-time 00. Returns the position of the length field.
  std::size_t BeginTrackChunk();
  // A byte value; a fraction is made whole (half to even).
  void AppendEventByte(double value);
  // The standard variable-length quantity of the whole number of ticks.
  void AppendDeltaTime(double ticks);
  void FlushEventBuffer();
  // The closing bytes, then the true length patched into the chunk header.
  void EndTrackChunk(std::size_t length_field_position);

 private:
  std::string* out_;
  std::vector<std::uint8_t> event_buffer_;
  std::uint32_t track_byte_count_ = 0;
};

}  // namespace gakufu

#endif  // GAKUFU_MIDI_SMF_WRITER_H_

// Standard MIDI File chunks, the event buffer and delta-time encoding.
#include "midi/smf_writer.h"

#include "score/leading_number.h"

namespace gakufu {
namespace {

constexpr std::uint8_t kHeaderChunk[] = {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6,
                                         0,    1};
constexpr std::uint8_t kTrackChunkStart[] = {0x4D, 0x54, 0x72, 0x6B, 0};
// A note-off for key 0 that takes the last delta-time, 48 ticks, end of track.
constexpr std::uint8_t kTrackClosing[] = {0x80, 0x00, 0x7F, 0x30,
                                          0xFF, 0x2F, 0x00};

template <std::size_t N>
void Append(std::string* out, const std::uint8_t (&bytes)[N]) {
  out->append(reinterpret_cast<const char*>(bytes), N);
}

}  // namespace

void SmfWriter::WriteHeaderChunk(int track_count) {
  Append(out_, kHeaderChunk);
  out_->push_back(0);
  out_->push_back(static_cast<char>(track_count & 0xFF));
  out_->push_back(0);
  out_->push_back(0x60);
}

std::size_t SmfWriter::BeginTrackChunk() {
  Append(out_, kTrackChunkStart);
  const std::size_t length_field_position = out_->size();
  out_->append({0, 0, 4});
  event_buffer_.clear();
  track_byte_count_ = 0;
  event_buffer_.push_back(0);
  return length_field_position;
}

void SmfWriter::AppendEventByte(double value) {
  event_buffer_.push_back(static_cast<std::uint8_t>(MakeWhole(value)));
}

void SmfWriter::AppendDeltaTime(double ticks) {
  double whole = MakeWhole(ticks);
  // Deltas beyond the 4-byte quantity cannot be written; they never arise
  // from a score, but a broken file must not either.
  if (!(whole >= 0)) whole = 0;
  if (whole > 0x0FFFFFFF) whole = 0x0FFFFFFF;
  std::uint32_t v = static_cast<std::uint32_t>(whole);
  std::uint8_t groups[4];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v != 0);
  while (n > 1) event_buffer_.push_back(groups[--n] | 0x80);
  event_buffer_.push_back(groups[0]);
}

void SmfWriter::FlushEventBuffer() {
  out_->append(reinterpret_cast<const char*>(event_buffer_.data()),
               event_buffer_.size());
  track_byte_count_ += static_cast<std::uint32_t>(event_buffer_.size());
  event_buffer_.clear();
}

void SmfWriter::EndTrackChunk(std::size_t length_field_position) {
  FlushEventBuffer();
  Append(out_, kTrackClosing);
  track_byte_count_ += sizeof(kTrackClosing);
  // The chunk's top length byte was written as 00 by BeginTrackChunk; the
  // true 32-bit length goes into all four bytes.
  const std::uint32_t n = track_byte_count_;
  (*out_)[length_field_position - 1] = static_cast<char>(n >> 24);
  (*out_)[length_field_position] = static_cast<char>(n >> 16);
  (*out_)[length_field_position + 1] = static_cast<char>(n >> 8);
  (*out_)[length_field_position + 2] = static_cast<char>(n);
}

}  // namespace gakufu

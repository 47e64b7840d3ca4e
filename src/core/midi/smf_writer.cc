// Standard MIDI File chunks and delta-time encoding.
#include "midi/smf_writer.h"

#include "score/notation.h"

namespace gakufu {
namespace {

static_assert(kDivision == kLengthTable[4]);

constexpr std::uint8_t kTextEvent = 0x01;
constexpr std::uint8_t kEndOfTrack = 0x2F;

// "MThd", its length 6, format 1; the track count and the division follow.
constexpr std::uint8_t kHeaderChunk[] = {0x4D, 0x54, 0x68, 0x64, 0,
                                         0,    0,    6,    0,    1};
// "MTrk" and the top byte of its length.
constexpr std::uint8_t kTrackChunkStart[] = {0x4D, 0x54, 0x72, 0x6B, 0};
// A note-off for key 0 that takes the last delta-time, 48 ticks, end of track.
constexpr std::uint8_t kTrackClosing[] = {
    kNoteOff, 0x00, kNoteOffVelocity, 0x30, kMetaEvent, kEndOfTrack, 0x00};
static_assert(sizeof kHeaderChunk + 4 == kHeaderBytes);
static_assert(sizeof kTrackClosing == kTrackClosingBytes);
// The chunk's name and length, the first delta-time, the closing.
static_assert(kChunkHeaderBytes + 1 + kTrackClosingBytes == kEmptyTrackBytes);
static_assert(sizeof kTrackChunkStart + 3 == kChunkHeaderBytes);
// An empty text event: a harmless event to hang a further delta-time on.
constexpr std::uint8_t kTimeFiller[] = {kMetaEvent, kTextEvent, 0x00};

// Tick counts past this have lost their units digit in a double. A score
// within the expansion budget stays far below it (at most a dotted whole
// note per character); the cap only keeps the filler loop bounded.
constexpr double kMaxTicks = 9007199254740992.0;  // 2^53

}  // namespace

void SmfWriter::WriteHeaderChunk(int track_count) {
  for (std::uint8_t b : kHeaderChunk) Put(static_cast<char>(b));
  Put(0);
  Put(static_cast<char>(track_count & 0xFF));
  Put(0);
  Put(static_cast<char>(kDivision));
  FlushEventBuffer();
}

std::size_t SmfWriter::BeginTrackChunk() {
  for (std::uint8_t b : kTrackChunkStart) Put(static_cast<char>(b));
  const std::size_t length_field_position = size();
  // The lower three bytes of the length, written when the track ends.
  for (int k = 0; k < 3; ++k) Put(0);
  track_start_ = size();
  Put(0);  // the delta-time before the first event
  return length_field_position;
}

void SmfWriter::AppendUnusualDeltaTime(double ticks) {
  const double whole = MakeWhole(ticks);
  if (whole >= 0 && whole <= kMaxDeltaTime) {
    AppendQuantity(static_cast<std::uint32_t>(whole));
  } else {
    AppendLongDeltaTime(whole);
  }
}

void SmfWriter::AppendLongDeltaTime(double whole) {
  if (!(whole > 0)) whole = 0;
  if (whole > kMaxTicks) whole = kMaxTicks;
  std::uint64_t rest = static_cast<std::uint64_t>(whole);
  while (rest > kMaxDeltaTime) {
    AppendQuantity(kMaxDeltaTime);
    for (std::uint8_t b : kTimeFiller) Put(static_cast<char>(b));
    rest -= kMaxDeltaTime;
  }
  AppendQuantity(static_cast<std::uint32_t>(rest));
}

void SmfWriter::EndTrackChunk(std::size_t length_field_position) {
  for (std::uint8_t b : kTrackClosing) Put(static_cast<char>(b));
  FlushEventBuffer();
  // Only the low 32 bits reach the length field. The chunk's top length
  // byte was written as 00 by BeginTrackChunk; the true 32-bit length goes
  // into all four bytes.
  const auto n = static_cast<std::uint32_t>(written_ - track_start_);
  const char length[] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                         static_cast<char>(n >> 8), static_cast<char>(n)};
  sink_->Overwrite(length_field_position - 1,
                   std::string_view(length, sizeof length));
}

}  // namespace gakufu

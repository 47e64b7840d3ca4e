// The byte layout of the output: a format-1 Standard MIDI File at 96 ticks
// per quarter note, written through a sink as it is made (the program's
// sink is a temporary file, put in place only when complete).
#ifndef GAKUFU_MIDI_SMF_WRITER_H_
#define GAKUFU_MIDI_SMF_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "midi/byte_sink.h"
#include "score/notation.h"

namespace gakufu {

// A track chunk's length field has 32 bits: a file no longer than this
// can never hold a track whose length it cannot describe.
inline constexpr std::size_t kMaxFileBytes = 0xFFFFFFFF;
// A chunk's name and length.
inline constexpr std::size_t kChunkHeaderBytes = 8;
// The bytes of a track chunk with no events: its header, the first
// delta-time and the closing events.
inline constexpr std::size_t kEmptyTrackBytes = 16;
// The closing events EndTrackChunk adds.
inline constexpr std::size_t kTrackClosingBytes = 7;
// The header chunk.
inline constexpr std::size_t kHeaderBytes = 14;
// Ticks per quarter note, the file's division: a quarter note's length.
inline constexpr std::uint8_t kDivision = 96;

// The largest delta-time that one variable-length quantity can carry.
inline constexpr std::uint32_t kMaxDeltaTime = 0x0FFFFFFF;

// Channel message statuses, to which the channel (0 to 15) is added.
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
// Every note-off is written with this velocity.
inline constexpr std::uint8_t kNoteOffVelocity = 0x7F;
// A meta event: FF, its type, the length of its data, the data.
inline constexpr std::uint8_t kMetaEvent = 0xFF;
inline constexpr std::uint8_t kSetTempo = 0x51;
inline constexpr std::uint8_t kSetTempoLength = 3;
// The controllers the commands set.
inline constexpr std::uint8_t kBankSelectMsb = 0x00;
inline constexpr std::uint8_t kChannelVolume = 0x07;
inline constexpr std::uint8_t kPan = 0x0A;
inline constexpr std::uint8_t kBankSelectLsb = 0x20;
inline constexpr std::uint8_t kReverbSend = 0x5B;
inline constexpr std::uint8_t kChorusSend = 0x5D;

class SmfWriter {
 public:
  // Bytes are appended to *out, which must outlive the writer.
  explicit SmfWriter(std::string* out) : own_sink_(out), sink_(&own_sink_) {}
  // Bytes go to `sink`, which must outlive the writer.
  explicit SmfWriter(ByteSink& sink) : own_sink_(nullptr), sink_(&sink) {}
  SmfWriter(const SmfWriter&) = delete;
  SmfWriter& operator=(const SmfWriter&) = delete;

  // The 14 header bytes; the track count is written as one byte after a 00.
  void WriteHeaderChunk(int track_count);

  // "MTrk" with a placeholder length, then the first delta-time 00. Returns
  // the position of the length field's lower three bytes (offset 5 of the
  // chunk).
  std::size_t BeginTrackChunk();
  // A byte value. Callers keep values within 0 to 255; anything else is
  // clamped there, never cast out of range.
  void AppendEventByte(int value) {
    Put(static_cast<char>(value < 0 ? 0 : value > 255 ? 255 : value));
  }
  // The same for a value with a fraction, made whole (half to even) first.
  void AppendEventByte(double value) {
    const double whole = MakeWhole(value);
    AppendEventByte(whole >= 255 ? 255 : whole > 0 ? static_cast<int>(whole) : 0);
  }
  // A whole channel event of three bytes, in one step.
  void AppendEvent(std::uint8_t status, std::uint8_t data1,
                   std::uint8_t data2) {
    Commit(PutEvent(Room(3), status, data1, data2));
  }
  // A plain note: its note-on, the ticks it sounds, its note-off (velocity
  // kNoteOffVelocity) and the ticks after it, which is what most of a track is made of,
  // in one step. Always built into the compiler's note loop: called once a
  // note, it costs a tenth of the whole conversion as a call of its own.
  // Not for Windows: mingw-w64's GCC 12 at -O3 makes the Windows tests
  // crash with it (a corrupted test object under Wine; the same code with
  // -O2, with -g, or without the attribute runs clean), so the Windows
  // build keeps the compiler's own choice.
#if defined(__GNUC__) && !defined(_WIN32)
  [[gnu::always_inline]]
#endif
  void AppendNote(std::uint8_t on_status, std::uint8_t key,
                  std::uint8_t velocity, double sound, std::uint8_t off_status,
                  double release) {
    if (!IsShortTime(sound) || !IsShortTime(release)) {
      AppendEvent(on_status, key, velocity);
      AppendDeltaTime(sound);
      AppendEvent(off_status, key, kNoteOffVelocity);
      AppendDeltaTime(release);
      return;
    }
    EventByte* next = PutEvent(Room(14), on_status, key, velocity);
    next = PutQuantity(next, ShortTicks(sound));
    next = PutEvent(next, off_status, key, kNoteOffVelocity);
    Commit(PutQuantity(next, ShortTicks(release)));
  }
  // The standard variable-length quantity (one to four bytes) of the whole
  // number of ticks; a negative or NaN count is written as 0. A time beyond
  // kMaxDeltaTime is carried in steps of kMaxDeltaTime, each followed by an
  // empty text event (FF 01 00), so that no time is ever lost.
  void AppendDeltaTime(double ticks) {
    if (IsShortTime(ticks)) {
      AppendQuantity(ShortTicks(ticks));
      return;
    }
    AppendUnusualDeltaTime(ticks);
  }
  // The bytes written so far, events not yet moved into the file included.
  std::size_t size() const { return written_ + event_count_; }
  // Drops everything written after the first `size` bytes.
  void TruncateTo(std::size_t size) {
    FlushEventBuffer();
    sink_->Truncate(size);
    written_ = size;
  }
  // Moves the events appended so far into the file's bytes.
  void FlushEventBuffer() {
    sink_->Append(std::string_view(reinterpret_cast<const char*>(event_buffer_),
                                   event_count_));
    written_ += event_count_;
    event_count_ = 0;
  }
  // Writes the closing bytes and patches the true 32-bit length into the
  // chunk header.
  void EndTrackChunk(std::size_t length_field_position);

 private:
  // A byte of the event buffer. Not a character type, so the compiler
  // knows that storing one changes no other object: the callers' state
  // stays in registers while events are written.
  enum class EventByte : std::uint8_t {};

  // Space for `n` more bytes in the event buffer.
  EventByte* Room(std::size_t n) {
    if (sizeof event_buffer_ - event_count_ < n) FlushEventBuffer();
    return event_buffer_ + event_count_;
  }
  // Marks the bytes up to `end`, filled in after Room(), as written.
  void Commit(const EventByte* end) {
    event_count_ = static_cast<std::size_t>(end - event_buffer_);
  }
  void Put(char byte) {
    *Room(1) = EventByte{static_cast<std::uint8_t>(byte)};
    ++event_count_;
  }
  void AppendQuantity(std::uint32_t value) { Commit(PutQuantity(Room(4), value)); }

  static EventByte* PutEvent(EventByte* at, std::uint8_t status,
                             std::uint8_t data1, std::uint8_t data2) {
    at[0] = EventByte{status};
    at[1] = EventByte{data1};
    at[2] = EventByte{data2};
    return at + 3;
  }
  // The quantity of a value up to kMaxDeltaTime, in one to four bytes.
  static EventByte* PutQuantity(EventByte* at, std::uint32_t value) {
    if (value < 0x80) {
      at[0] = EventByte{static_cast<std::uint8_t>(value)};
      return at + 1;
    }
    // Two bytes carry up to 16383 ticks, over forty whole notes: nearly
    // every sound and release.
    if (value < 0x4000) {
      at[0] = EventByte{static_cast<std::uint8_t>(value >> 7 | 0x80)};
      at[1] = EventByte{static_cast<std::uint8_t>(value & 0x7F)};
      return at + 2;
    }
    std::size_t n = 1;
    while (value >> (7 * n) != 0) ++n;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t group = (value >> (7 * (n - 1 - i))) & 0x7F;
      at[i] = EventByte{
          static_cast<std::uint8_t>(i + 1 < n ? group | 0x80 : group)};
    }
    return at + n;
  }
  // The usual time, from 0 to below the largest single quantity: made
  // whole, it rounds as with MakeWhole, without the sign handling.
  static bool IsShortTime(double ticks) {
    return ticks >= 0 && ticks < kMaxDeltaTime;
  }
  static std::uint32_t ShortTicks(double ticks) {
    return static_cast<std::uint32_t>(RoundBelowTwoTo52(ticks));
  }
  // The rest of AppendDeltaTime, out of line so that the usual case stays
  // small enough to be inlined wherever a delta-time is written.
  void AppendUnusualDeltaTime(double ticks);
  void AppendLongDeltaTime(double whole);

  StringSink own_sink_;  // for a writer into a string
  ByteSink* sink_;
  std::size_t written_ = 0;      // bytes handed to the sink
  std::size_t track_start_ = 0;  // where the open track's events begin
  // Events gather here and reach the sink in blocks: appending a block
  // costs about what appending one byte does.
  EventByte event_buffer_[512];
  std::size_t event_count_ = 0;
};

}  // namespace gakufu

#endif  // GAKUFU_MIDI_SMF_WRITER_H_

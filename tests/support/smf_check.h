// An independent check that bytes form a well-made Standard MIDI File:
// chunk lengths, variable-length quantities, status and data bytes, and one
// end-of-track at the end of every track. Used by tests and the fuzzer.
#ifndef GAKUFU_TESTS_SUPPORT_SMF_CHECK_H_
#define GAKUFU_TESTS_SUPPORT_SMF_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace gakufu {

// "" when the file is sound, else what is wrong and where.
inline std::string CheckSmf(std::string_view file) {
  // pos moves from chunk to chunk, while each track is read with its own index i bounded by that
  // track's end, so no event can read into the next chunk or past the file.
  std::size_t pos = 0;
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint8_t>(file[i]);
  };
  const auto be32 = [&](std::size_t i) {
    return std::uint32_t{byte(i)} << 24 | std::uint32_t{byte(i + 1)} << 16 |
           std::uint32_t{byte(i + 2)} << 8 | byte(i + 3);
  };
  const auto at = [](std::size_t i) { return " at byte " + std::to_string(i); };
  // Fourteen bytes is the tag, the length and six bytes of header data. Checking this size first
  // keeps every fixed read up to byte 13 in range.
  if (file.size() < 14 || file.substr(0, 4) != "MThd") return "no MThd header";
  if (be32(4) != 6) return "header length is not 6";
  const unsigned format = byte(8) << 8 | byte(9);
  const unsigned tracks = byte(10) << 8 | byte(11);
  if (format > 2) return "format above 2";
  // The division is bytes 12 and 13. The track count alone decides how many MTrk chunks must
  // follow, and format is only range-checked.
  if ((byte(12) << 8 | byte(13)) == 0) return "division 0";
  pos = 14;
  for (unsigned t = 0; t < tracks; ++t) {
    if (pos + 8 > file.size() || file.substr(pos, 4) != "MTrk")
      return "track " + std::to_string(t + 1) + " missing" + at(pos);
    const std::size_t length = be32(pos + 4);
    const std::size_t start = pos + 8, end = start + length;
    // A declared length beyond the file is refused here, before any event is read.
    if (end > file.size()) return "track length runs past the file" + at(pos);
    std::size_t i = start;
    bool ended = false;
    // Reads a variable-length quantity of at most four bytes.
    const auto vlq = [&](std::uint32_t* value) {
      *value = 0;
      // For example, 0x81 0x00 gives 128. A fourth byte with its high bit still set, or a track
      // ending mid-quantity, returns false.
      for (int n = 0; n < 4; ++n) {
        if (i >= end) return false;
        const std::uint8_t b = byte(i++);
        *value = *value << 7 | (b & 0x7F);
        if ((b & 0x80) == 0) return true;
      }
      return false;
    };
    while (i < end) {
      if (ended) return "events after end of track" + at(i);
      std::uint32_t delta;
      if (!vlq(&delta)) return "bad delta-time" + at(i);
      if (i >= end) return "delta-time without event" + at(i);
      const std::uint8_t status = byte(i++);
      // Running status is not accepted: a byte below 0x80 where a status belongs is an error.
      if (status < 0x80) return "data byte where a status byte belongs" + at(i - 1);
      // Meta, F0 and F7 events all carry a variable-length size. Only meta adds a type byte before
      // it.
      if (status == 0xFF || status == 0xF0 || status == 0xF7) {
        std::uint8_t type = 0;
        if (status == 0xFF) {
          if (i >= end) return "meta event cut short" + at(i);
          type = byte(i++);
        }
        std::uint32_t size;
        if (!vlq(&size) || i + size > end) return "bad event length" + at(i);
        if (status == 0xFF && type == 0x2F) {
          if (size != 0) return "end of track with data" + at(i);
          // Any further bytes in this track are then caught at the top of the loop.
          ended = true;
        }
        i += size;
        continue;
      }
      // C0 and D0 messages take one data byte and other channel messages take two. This is worked
      // out before the system check below but used only after it.
      const int data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      if (status >= 0xF0) return "system message in a track" + at(i - 1);
      for (int k = 0; k < data; ++k) {
        if (i >= end) return "channel event cut short" + at(i);
        if (byte(i++) >= 0x80) return "data byte of 0x80 or more" + at(i - 1);
      }
    }
    if (!ended) return "track " + std::to_string(t + 1) + " has no end of track";
    pos = end;
  }
  // Bytes after the last counted track make the file unsound.
  if (pos != file.size()) return "bytes after the last track" + at(pos);
  return "";
}

}  // namespace gakufu

#endif  // GAKUFU_TESTS_SUPPORT_SMF_CHECK_H_

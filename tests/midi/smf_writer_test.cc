// The file writer: header and track chunks, delta-time encoding, length
// patching.
#include "midi/smf_writer.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_text.h"

#include "midi/track_compiler.h"
#include "score/part_table.h"

namespace gakufu {
namespace {

// The bytes every track chunk ends with, as each expected file shows: a note-off (80) of note 0 at
// velocity 7F, a delta of 0x30 ticks, then the end-of-track meta event FF 2F 00.
constexpr std::string_view kClosing = "80 00 7F 30 FF 2F 00";

// The bytes that AppendDeltaTime(ticks) puts between a track's opening 00
// and its closing sequence.
std::string DeltaBytes(double ticks) {
  std::string file;
  SmfWriter writer(&file);
  // BeginTrackChunk returns where the chunk's four-byte length field lies, and EndTrackChunk needs
  // that position to write the length once the chunk's bytes are known.
  const std::size_t length_field = writer.BeginTrackChunk();
  writer.AppendDeltaTime(ticks);
  writer.EndTrackChunk(length_field);
  // 8 bytes of chunk header, the opening 00, then 7 closing bytes.
  return file.substr(9, file.size() - 9 - 7);
}

// Reads a variable-length quantity: seven bits per byte, most significant first, stopping after
// the first byte whose high bit is clear; *used counts the bytes read. For example, 82 2C gives (2
// << 7) | 0x2C = 300.
std::uint64_t DecodeQuantity(std::string_view bytes, std::size_t* used) {
  std::uint64_t value = 0;
  *used = 0;
  for (unsigned char b : bytes) {
    ++*used;
    value = (value << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) break;
  }
  return value;
}

TEST(SmfWriterTest, OnePartWithOneQuarterNoteMakesThe46ByteFile) {
  std::string file;
  SmfWriter writer(&file);
  writer.WriteHeaderChunk(1);
  PartTable parts;
  parts[1] = U"C4H8||||||||||";
  CompileParts(parts, writer);
  // The header gives format 1, one track and 0x60 = 96 ticks per quarter; the track length 0x18 =
  // 24 bytes makes 14 + 8 + 24 = 46. The note-on (90 3C 6B) is followed by 0x58 = 88 ticks, then
  // its note-off and 8 more ticks: 96 in all.
  EXPECT_EQ(Hex(file),
            "4D 54 68 64 00 00 00 06 00 01 00 01 00 60 "
            "4D 54 72 6B 00 00 00 18 "
            "00 90 3C 6B 58 80 3C 7F 08 90 00 00 2C 80 00 7F 04 "
            "80 00 7F 30 FF 2F 00");
  EXPECT_EQ(file.size(), 46u);
}

TEST(SmfWriterTest, HeaderCarriesTheCountHandedIn) {
  std::string file;
  // The count is written as handed in, even when no track follows.
  SmfWriter(&file).WriteHeaderChunk(0);
  EXPECT_EQ(Hex(file), "4D 54 68 64 00 00 00 06 00 01 00 00 00 60");
}

TEST(SmfWriterTest, EachChunkIsPatchedInPlaceAndFollowsThePrevious) {
  std::string file;
  SmfWriter writer(&file);
  writer.WriteHeaderChunk(3);
  PartTable parts;
  parts[0] = U"C4H8||||||||||";  // never compiled
  parts[1] = U"H8||||||||||";
  parts[3] = U"C4~E4H8||||||||||";
  parts[16] = U"楽器5H8||||||||||";
  CompileParts(parts, writer);

  struct Chunk {
    std::string data;
  };
  std::vector<Chunk> chunks;
  // Starts after the 14-byte header and reads each chunk's big-endian length, so a length patched
  // wrongly shows up as a missing MTrk, an overrun, or bytes left over.
  std::size_t at = 14;
  while (at + 8 <= file.size()) {
    ASSERT_EQ(file.substr(at, 4), "MTrk");
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i]));
    };
    const std::uint32_t length = byte(at + 4) << 24 | byte(at + 5) << 16 |
                                 byte(at + 6) << 8 | byte(at + 7);
    ASSERT_LE(at + 8 + length, file.size());
    chunks.push_back({file.substr(at + 8, length)});
    at += 8 + length;
  }
  EXPECT_EQ(at, file.size());
  ASSERT_EQ(chunks.size(), 3u);
  // Part n writes on channel nibble n − 1: part 1 uses 90, part 3 uses 92 and part 16 uses 9F.
  // Part 16's 楽器5 becomes the program change CF 05.
  EXPECT_EQ(Hex(chunks[0].data),
            "00 90 00 00 2C 80 00 7F 04 " + std::string(kClosing));
  EXPECT_EQ(Hex(chunks[1].data),
            "00 92 3C 6B 58 82 3C 7F 08 92 40 6B 58 82 40 7F 08 "
            "92 00 00 2C 82 00 7F 04 " + std::string(kClosing));
  EXPECT_EQ(Hex(chunks[2].data),
            "00 CF 05 00 9F 00 00 2C 8F 00 7F 04 " + std::string(kClosing));
}

TEST(SmfWriterTest, DeltaTimesAtTheQuantityBoundaries) {
  struct Case {
    double ticks;
    std::string_view bytes;
  };
  // Two groups of cases. Past 268435455, the largest four-byte quantity, the writer emits that
  // maximum and an empty text event (FF 01 00), then the rest: 268435456 leaves 1, written as 01.
  // Rounding is half-to-even: 2.5 gives 2, 3.5 gives 4, and 127.5 gives 128, written as 81 00.
  const Case cases[] = {
      {0, "00"},
      {127, "7F"},
      {128, "81 00"},
      {300, "82 2C"},
      {16383, "FF 7F"},
      {16384, "81 80 00"},
      {2097151, "FF FF 7F"},
      {2097152, "81 80 80 00"},
      {268435455, "FF FF FF 7F"},
      // Ticks are made whole, a half going to the even neighbour.
      {2.5, "02"},
      {3.5, "04"},
      {127.5, "81 00"},
      {-1, "00"},
      // Past the largest quantity the time goes on after an empty text event.
      {268435456, "FF FF FF 7F FF 01 00 01"},
      {2.0 * 268435455 + 300,
       "FF FF FF 7F FF 01 00 FF FF FF 7F FF 01 00 82 2C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(Hex(DeltaBytes(c.ticks)), c.bytes);
  }
}

TEST(SmfWriterTest, DeltaTimesRoundTripAroundEveryPowerOfTwo) {
  for (int power = 0; power <= 28; ++power) {
    const std::uint64_t p = std::uint64_t{1} << power;
    for (std::uint64_t v : {p - 1, p, p + 1}) {
      if (v > kMaxDeltaTime) continue;
      SCOPED_TRACE(v);
      const std::string bytes = DeltaBytes(static_cast<double>(v));
      std::size_t used = 0;
      EXPECT_EQ(DecodeQuantity(bytes, &used), v);
      EXPECT_EQ(used, bytes.size());
      const std::size_t expected_size =
          v < (1u << 7) ? 1 : v < (1u << 14) ? 2 : v < (1u << 21) ? 3 : 4;
      EXPECT_EQ(bytes.size(), expected_size);
      // A leading group is never 0: the quantity is the shortest one.
      EXPECT_NE(static_cast<unsigned char>(bytes[0]), 0x80);
    }
  }
}

// A plain note in one step writes what its four parts written one by one
// do, for times of every encoded length and those that leave the short
// path, and however full the event buffer is when the note arrives.
TEST(SmfWriterTest, NoteInOneStepMatchesItsEventsOneByOne) {
  const double times[] = {0,          0.5,        1.5,        127,
                          127.5,      128,        16383,      16384,
                          2097151,    2097152,    268435454,  268435454.5,
                          268435455,  268435456,  1e12,       -1,
                          -0.0,       std::nan("")};
  for (double sound : times) {
    for (double release : times) {
      for (int filler : {0, 1, 500, 505, 510}) {
        SCOPED_TRACE(testing::Message() << sound << " " << release << " after "
                                        << filler << " bytes");
        std::string one_step;
        std::string by_parts;
        SmfWriter a(&one_step);
        SmfWriter b(&by_parts);
        // Both writers get the same filler, so any difference in the output comes from the note
        // alone.
        for (int i = 0; i < filler; ++i) {
          a.AppendEventByte(i & 0x7F);
          b.AppendEventByte(i & 0x7F);
        }
        // AppendNote takes no release velocity; the one-by-one sequence releases with 0x7F, as
        // every note-off in the expected files does.
        a.AppendNote(0x91, 60, 100, sound, 0x81, release);
        b.AppendEvent(0x91, 60, 100);
        b.AppendDeltaTime(sound);
        b.AppendEvent(0x81, 60, 0x7F);
        b.AppendDeltaTime(release);
        // Both are flushed so that bytes still held in each event buffer reach the strings before
        // they are compared.
        a.FlushEventBuffer();
        b.FlushEventBuffer();
        ASSERT_EQ(Hex(one_step), Hex(by_parts));
      }
    }
  }
}

TEST(SmfWriterTest, EventBytesAreMadeWholeAndKeptInRange) {
  std::string file;
  SmfWriter writer(&file);
  const std::size_t length_field = writer.BeginTrackChunk();
  for (double v : {0.0, 60.5, 61.5, 255.0, 300.0, -4.0}) {
    writer.AppendEventByte(v);
  }
  writer.EndTrackChunk(length_field);
  // After the opening 00 delta come the event bytes: 60.5 rounds to 60 (3C), 61.5 to 62 (3E), 300
  // is held at FF and −4 at 00.
  EXPECT_EQ(Hex(file.substr(8)),
            "00 00 3C 3E FF FF 00 " + std::string(kClosing));
}

}  // namespace
}  // namespace gakufu

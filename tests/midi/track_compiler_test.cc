// Notes, lengths, ties, chords and the chord note-off queue, as the bytes
// of one compiled part.
#include "midi/track_compiler.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_text.h"

#include "score/notation.h"
#include "score/score_reader.h"
#include "support/smf_check.h"

namespace gakufu {
namespace {

// The track data of `part` with the part tail appended, in hex.
std::string Data(std::u32string_view part, int slot = 1) {
  std::u32string text(part);
  text += kPartTail;
  return Hex(CompilePartText(text, slot));
}

constexpr std::string_view kTailRest = "90 00 00 2C 80 00 7F 04";
constexpr std::string_view kClosing = "80 00 7F 30 FF 2F 00";

// The track data for `events`, followed by the part tail's rest as it is
// written on channel 1 with an empty queue.
std::string Expected(std::string_view events) {
  std::string hex = "00 ";
  if (!events.empty()) (hex += events) += ' ';
  return (hex += kTailRest) += ' ' + std::string(kClosing);
}

struct Case {
  std::u32string_view part;
  std::string_view events;
};

template <std::size_t N>
void ExpectEvents(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.events));
    EXPECT_EQ(Data(c.part), Expected(c.events));
  }
}

TEST(TrackCompilerTest, SingleNotes) {
  const Case cases[] = {
      // Release 7.68 made 8, sound 88.
      {U"C4", "90 3C 6B 58 80 3C 7F 08"},
      {U"H4", "90 00 00 58 80 00 7F 08"},
      {U"", ""},
      {U"C4+4", "90 3C 6B 81 31 80 3C 7F 0F"},
      {U"C4++8", "90 3C 6B 81 31 80 3C 7F 0F"},
      {U"C4=", "90 3C 6B 60 80 3C 7F 00"},
      {U"C", "90 3C 6B 2C 80 3C 7F 04"},
      {U"C8", "90 3C 6B 2C 80 3C 7F 04"},
      // The default length plus a quarter: 144 ticks.
      {U"C+4", "90 3C 6B 81 04 80 3C 7F 0C"},
      {U"C4+F", "90 3C 6B 81 04 80 3C 7F 0C 90 41 6B 2C 80 41 7F 04"},
      {U"C#4", "90 3D 6B 58 80 3D 7F 08"},
      {U"C!4", "90 3B 6B 58 80 3B 7F 08"},
      {U"~D4", "90 3E 6B 58 80 3E 7F 08"},
      {U"~E4", "90 40 6B 58 80 40 7F 08"},
      {U"A4", "90 45 6B 58 80 45 7F 08"},
      {U"B4", "90 47 6B 58 80 47 7F 08"},
      // Length syntax: 16 (24), dotted 16 (36), triplet eighth (32),
      // triplet of "3" (21.33: release 2, sound 19.33 made 19).
      {U"C16", "90 3C 6B 16 80 3C 7F 02"},
      {U"C165", "90 3C 6B 21 80 3C 7F 03"},
      {U"C3", "90 3C 6B 1D 80 3C 7F 03"},
      {U"C33", "90 3C 6B 13 80 3C 7F 02"},
      // Digits after the first length are ignored.
      {U"C48", "90 3C 6B 58 80 3C 7F 08"},
      // A trigger ends the note; a "ば" does not, so the 4 is its length.
      {U"C|4", "90 3C 6B 2C 80 3C 7F 04"},
      {U"C楽4", "90 3C 6B 2C 80 3C 7F 04"},
      {U"Cば4", "90 3C 6B 58 80 3C 7F 08"},
      {U"C~S4", "90 3C 6B 58 80 3C 7F 08"},
  };
  ExpectEvents(cases);
}

TEST(TrackCompilerTest, FoldedScoreText) {
  std::u32string part = FoldText(U"どれみ4");
  EXPECT_EQ(Data(part), Expected("90 3C 6B 2C 80 3C 7F 04 "
                                 "90 3E 6B 2C 80 3E 7F 04 "
                                 "90 40 6B 58 80 40 7F 08"));
}

TEST(TrackCompilerTest, ChordsAndTheNoteOffQueue) {
  const Case cases[] = {
      // Equal lengths: chord notes come off in reverse order of entry,
      // then the note that closes the chord.
      {U"C0~E0G",
       "90 3C 6B 00 90 40 6B 00 "
       "90 43 6B 2C 80 40 7F 00 80 3C 7F 00 80 43 7F 04"},
      {U"C0~E0G0C8",
       "90 3C 6B 00 90 40 6B 00 90 43 6B 00 "
       "90 3C 6B 2C 80 43 7F 00 80 40 7F 00 80 3C 7F 00 80 3C 7F 04"},
      // A chord note that ends within the next note's sound.
      {U"C80~E4", "90 3C 6B 00 90 40 6B 2C 80 3C 7F 2C 80 40 7F 08"},
      // One that ends exactly at the end of the next note's release.
      {U"C4=0~E4", "90 3C 6B 00 90 40 6B 58 80 40 7F 08 80 3C 7F 00"},
      // A "0" after a length is the chord mark; a whole note still sounding
      // when the part ends gets no note-off.
      {U"C10~E", "90 3C 6B 00 90 40 6B 2C 80 40 7F 04"},
  };
  ExpectEvents(cases);
}

TEST(TrackCompilerTest, NoteOffsOfAChordSpreadOverTheNotesAfterIt) {
  // C (177 sounding) and E (88) start together; G and D follow. E comes off
  // inside D's sound, C inside the tail's rest, 177 ticks after its start.
  EXPECT_EQ(Data(U"C20~E40G8~D4"),
            "00 90 3C 6B 00 90 40 6B 00 "
            "90 43 6B 2C 80 43 7F 04 "
            "90 3E 6B 28 80 40 7F 30 80 3E 7F 08 "
            "90 00 00 21 80 3C 7F 0B 80 00 7F 04 " + std::string(kClosing));
}

TEST(TrackCompilerTest, GapTicksStayOutsideTheQueue) {
  // The gap's 3 ticks do not count towards C's pending note-off: E sounds
  // 85 ticks, C's 88 run on into E's release.
  EXPECT_EQ(Data(U"C40間~E4"),
            Expected("90 3C 6B 00 90 00 00 03 "
                     "90 40 6B 55 80 40 7F 03 80 3C 7F 05"));
}

TEST(TrackCompilerTest, FortyChordNotesInARow) {
  constexpr std::u32string_view kLetters[] = {U"C", U"~D", U"~E", U"F",
                                              U"G", U"A",  U"B"};
  constexpr std::string_view kKeys[] = {"3C", "3E", "40", "41",
                                        "43", "45", "47"};
  std::u32string part;
  std::string events;
  std::vector<std::string_view> keys;
  for (int i = 0; i < 40; ++i) {
    part += kLetters[i % 7];
    part += U"0";
    events += "90 " + std::string(kKeys[i % 7]) + " 6B 00 ";
    keys.push_back(kKeys[i % 7]);
  }
  part += U"C4";
  events += "90 3C 6B 2C";
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    if (key != keys.rbegin()) events += " 00";
    events += " 80 " + std::string(*key) + " 7F";
  }
  events += " 2C 80 3C 7F 08";
  EXPECT_EQ(Data(part), Expected(events));
}

TEST(TrackCompilerTest, AThousandCommandsBetweenTwoNotes) {
  std::u32string part = U"C4";
  std::string events = "90 3C 6B 58 80 3C 7F 08";
  for (int i = 0; i < 1000; ++i) {
    part += U"楽器1";
    events += " C0 01 00";
  }
  part += U"~E4";
  events += " 90 40 6B 58 80 40 7F 08";
  EXPECT_EQ(Data(part), Expected(events));
}

TEST(TrackCompilerTest, LongTiedNoteTakesAThreeByteDelta) {
  // Fifty whole notes: 19200 ticks, release 1536, sound 17664.
  std::u32string part = U"C1";
  for (int i = 1; i < 50; ++i) part += U"+1";
  EXPECT_EQ(Data(part), Expected("90 3C 6B 81 8A 00 80 3C 7F 8C 00"));
}

// Walks the track data and adds up its delta-times.
std::uint64_t TotalTicks(std::string_view data) {
  std::uint64_t total = 0;
  std::size_t i = 0;
  const auto byte = [&] { return static_cast<unsigned char>(data.at(i++)); };
  while (i < data.size()) {
    std::uint64_t delta = 0;
    unsigned char b;
    do {
      b = byte();
      delta = (delta << 7) | (b & 0x7F);
    } while (b & 0x80);
    total += delta;
    if (i == data.size()) break;
    const unsigned char status = byte();
    if (status == 0xFF) {
      byte();
      i += byte();
    } else {
      i += (status & 0xF0) == 0xC0 ? 1 : 2;
    }
  }
  return total;
}

TEST(TrackCompilerTest, NoteLongerThanOneQuantityKeepsItsTime) {
  // 長15 makes the default a dotted whole note (576 ticks); each "+" adds
  // it again, so the note's sound is past the largest delta-time.
  std::u32string part = U"長15C";
  constexpr int kTies = 600000;
  part.append(kTies, U'+');
  part += kPartTail;
  std::string file;
  SmfWriter writer(&file);
  writer.WriteHeaderChunk(1);
  BankMode bank_mode = BankMode::kMsb;
  CompilePart(part, 1, bank_mode, writer);
  EXPECT_EQ(CheckSmf(file), "");
  const std::string data = file.substr(14 + 8);
  EXPECT_EQ(TotalTicks(data), 576ull * (kTies + 1) + 48 + 48);
  EXPECT_NE(data.find("\xFF\x01\x00", 0, 3), std::string::npos);
}

TEST(TrackCompilerTest, OddTextsMakeSoundFiles) {
  const std::u32string_view texts[] = {
      // Without the part tail: all lookahead, or ending inside a note, a
      // chord or a command word.
      U"", U"C", U"C4~E4G0", U"C0C0C0C0C0C0C0C0C0C", U"C4~E4G4てんぽ1",
      U"C4C4こ+Aす", U"C4C4C4ばんく変",
      // With the tail.
      U"おく0C!0C!0H!4H8||||||||||", U"ばんく変更ばんく999H8||||||||||",
      U"楽器&HFFFF音量1E99てんぽ1e999H8||||||||||",
      U"幅0間間間間C9間C93H8||||||||||", U"長長長さささ0+=#!H8||||||||||",
      U"C++++++++0=0=0H8||||||||||", U"+0=++長S長1632353H8||||||||||",
      U"りずむりずむ調性12.99C#13B#H8||||||||||",
  };
  for (std::u32string_view text : texts) {
    SCOPED_TRACE(text.size());
    std::string file;
    SmfWriter writer(&file);
    writer.WriteHeaderChunk(1);
    BankMode bank_mode = BankMode::kMsb;
    CompilePart(text, 16, bank_mode, writer);
    EXPECT_EQ(CheckSmf(file), "");
    EXPECT_EQ(Hex(file.substr(file.size() - 7)), kClosing);
  }
}

}  // namespace
}  // namespace gakufu

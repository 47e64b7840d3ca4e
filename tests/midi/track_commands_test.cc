// The command words between notes, as the bytes of one compiled part.
#include <string>

#include <gtest/gtest.h>

#include "support/test_text.h"

#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "score/notation.h"
#include "score/part_table.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

std::string Data(std::u32string_view part, int slot) {
  std::u32string text(part);
  text += kPartTail;
  return Hex(CompilePartText(text, slot));
}

constexpr std::string_view kClosing = "80 00 7F 30 FF 2F 00";

// The track data for `events` followed by the tail's rest, which is
// written at channel `rest_channel` with the initial gate.
std::string Expected(std::string_view events, int rest_channel = 1) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char nibble = kDigits[rest_channel - 1];
  std::string hex = "00 ";
  if (!events.empty()) (hex += events) += ' ';
  hex += std::string("9") + nibble + " 00 00 2C 8" + nibble + " 00 7F 04 ";
  return hex + std::string(kClosing);
}

struct Case {
  std::u32string_view part;
  std::string_view events;
  int slot = 1;
};

template <std::size_t N>
void ExpectEvents(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.events));
    EXPECT_EQ(Data(c.part, c.slot), Expected(c.events, c.slot));
  }
}

TEST(TrackCommandsTest, TempoProgramVolume) {
  const Case cases[] = {
      {U"てんぽ120", "FF 51 03 07 A1 20 00"},
      {U"てんぽ40", "FF 51 03 16 E3 60 00"},
      {U"てんぽ320", "FF 51 03 02 DC 6C 00"},
      {U"てんぽ39", ""},
      {U"てんぽ321", ""},
      {U"てんぽ", ""},
      {U"楽器0", "C0 00 00"},
      {U"楽器", "C0 00 00"},
      // A fraction is made whole, a half going to the even neighbour.
      {U"楽器1.5", "C0 02 00"},
      {U"楽器2.5", "C0 02 00"},
      {U"楽器128", ""},
      {U"楽器-1", ""},
      {U"楽器24", "C3 18 00", 4},
      {U"音量100", "B0 07 64 00"},
      {U"音量", "B0 07 00 00"},
      {U"音量100", "B2 07 64 00", 3},
      // The window holds four characters: the fifth is read apart.
      {U"楽器00012", "C0 01 00"},
  };
  ExpectEvents(cases);
}

TEST(TrackCommandsTest, EffectLevels) {
  const Case cases[] = {
      {U"残響7", "B0 5B 7F 00"},
      {U"残響8", ""},
      {U"残響", "B0 5B 00 00"},
      {U"ぱん4", "B0 0A 40 00"},
      {U"ぱん0", "B0 0A 00 00"},
      {U"ぱん4", "B5 0A 40 00", 6},
  };
  ExpectEvents(cases);
}

TEST(TrackCommandsTest, ChorusReadsTheLevelAfterTheWholeWord) {
  const Case cases[] = {
      {U"5", "B0 5D 57 00"},
      {U"", "B0 5D 00 00"},
      {U"7", "B0 5D 7F 00"},
      {U"8", ""},
      // The skip keeps the word's "A" from starting a note.
      {U"C4", "B0 5D 00 00 90 3C 6B 58 80 3C 7F 08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.events));
    const std::u32string part = FoldText(U"こーらす") + std::u32string(c.part);
    EXPECT_EQ(Data(part, 1), Expected(c.events));
  }
}

TEST(TrackCommandsTest, Velocity) {
  const Case cases[] = {
      {U"強C4", "90 3C 6B 58 80 3C 7F 08"},
      {U"強強C4", "90 3C 7F 58 80 3C 7F 08"},
      {U"やや強C4", "90 3C 57 58 80 3C 7F 08"},
      {U"やや弱C4", "90 3C 48 58 80 3C 7F 08"},
      {U"弱C4", "90 3C 34 58 80 3C 7F 08"},
      {U"弱弱C4", "90 3C 20 58 80 3C 7F 08"},
      // A dynamics word after a note ends it and holds for the next one.
      {U"C4弱~E4", "90 3C 6B 58 80 3C 7F 08 90 40 34 58 80 40 7F 08"},
  };
  ExpectEvents(cases);
}

TEST(TrackCommandsTest, OctaveAndKey) {
  const Case cases[] = {
      {U"上C4", "90 48 6B 58 80 48 7F 08"},
      {U"上上上上上C4", "90 6C 6B 58 80 6C 7F 08"},
      {U"下下下下下C4", "90 0C 6B 58 80 0C 7F 08"},
      {U"おく9C4", "90 6C 6B 58 80 6C 7F 08"},
      {U"おく4C4", "90 30 6B 58 80 30 7F 08"},
      {U"下おく10C4", "90 3C 6B 58 80 3C 7F 08"},
      {U"おくA4", "90 45 6B 58 80 45 7F 08"},
      // At base pitch 0 the rest is key 127 and sounds.
      {U"おく0H4おく5", "90 7F 6B 58 80 7F 7F 08"},
      // Below key 0: silent like a rest.
      {U"おく0C!4おく5", "90 00 00 58 80 00 7F 08"},
      {U"おく9上B#4", "90 78 6B 58 80 78 7F 08"},
      {U"調性6C4", "90 3C 6B 58 80 3C 7F 08"},
      {U"調性C4", "90 36 6B 58 80 36 7F 08"},
      {U"上調性7C4", "90 3D 6B 58 80 3D 7F 08"},
      {U"調性15C4", "90 3C 6B 58 80 3C 7F 08"},
      {U"調性13A4~E4", "90 44 6B 58 80 44 7F 08 90 3F 6B 58 80 3F 7F 08"},
      {U"調性13調性14A4", "90 45 6B 58 80 45 7F 08"},
  };
  ExpectEvents(cases);
  EXPECT_EQ(Data(FoldText(U"おくたーぶ3ど4"), 1),
            Expected("90 24 6B 58 80 24 7F 08"));
}

TEST(TrackCommandsTest, WidthAndDefaultLength) {
  const Case cases[] = {
      // 75 percent of 96: release 24.
      {U"幅5C4幅6", "90 3C 6B 48 80 3C 7F 18"},
      {U"幅8C4", "90 3C 6B 58 80 3C 7F 08"},
      // 2 percent: release 94.08 made 94.
      {U"幅C4幅6", "90 3C 6B 02 80 3C 7F 5E"},
      {U"長16C", "90 3C 6B 16 80 3C 7F 02"},
      {U"長さ4C", "90 3C 6B 58 80 3C 7F 08"},
      {U"長85C", "90 3C 6B 42 80 3C 7F 06"},
      // A letter right after 長 keeps the old default, then resets it.
      {U"長4C長CC",
       "90 3C 6B 58 80 3C 7F 08 90 3C 6B 58 80 3C 7F 08 "
       "90 3C 6B 2C 80 3C 7F 04"},
      // "楽" right after 長 ends the setting and still changes program.
      {U"長4長楽器1C", "C0 01 00 90 3C 6B 2C 80 3C 7F 04"},
  };
  ExpectEvents(cases);
}

TEST(TrackCommandsTest, BankSelect) {
  const Case cases[] = {
      {U"ばんく5", "B0 00 05 00 B0 20 00 00"},
      {U"ばんく99", "B0 00 63 00 B0 20 00 00"},
      {U"ばんく100", ""},
      {U"ばんく-1", ""},
      {U"ばんく変更", "B0 00 00 00 B0 20 00 00"},
      {U"ばんく変更ばんく5",
       "B0 00 00 00 B0 20 00 00 B0 00 00 00 B0 20 05 00"},
      {U"ばんく変更ばんく127",
       "B0 00 00 00 B0 20 00 00 B0 00 00 00 B0 20 7F 00"},
      {U"ばんく変更ばんく128", "B0 00 00 00 B0 20 00 00"},
      {U"ばんく変更ばんく変更ばんく5",
       "B0 00 00 00 B0 20 00 00 B0 00 00 00 B0 20 00 00 "
       "B0 00 05 00 B0 20 00 00"},
      {U"ばんく5", "B6 00 05 00 B6 20 00 00", 7},
      // Not a trigger: inside a note the word is read as part of it.
      {U"Cばんく5", "90 3C 6B 81 04 80 3C 7F 0C"},
  };
  ExpectEvents(cases);
}

TEST(TrackCommandsTest, BankModeCarriesIntoLaterParts) {
  PartTable parts;
  parts[2] = U"ばんく変更" + std::u32string(kPartTail);
  parts[5] = U"ばんく5" + std::u32string(kPartTail);
  std::string file;
  SmfWriter writer(&file);
  CompileParts(parts, writer);
  const std::string part5 = "00 B4 00 00 00 B4 20 05 00";
  EXPECT_NE(Hex(file).find(part5), std::string::npos) << Hex(file);

  // Each call starts again in MSB mode.
  file.clear();
  parts[2].clear();
  SmfWriter again(&file);
  CompileParts(parts, again);
  EXPECT_NE(Hex(file).find("00 B4 00 05 00 B4 20 00 00"), std::string::npos);
}

TEST(TrackCommandsTest, GapIsTakenBackFromTheNextLongEnoughNote) {
  const Case cases[] = {
      // On channel 1 whatever the part; the quarter sounds 85, not 88.
      {U"間C4", "90 00 00 03 94 3C 6B 55 84 3C 7F 08", 5},
      // A 12-tick note is not above 3 + 20: the tail's rest gives it back.
      {U"間C7", "90 00 00 03 90 3C 6B 0B 80 3C 7F 01 "
                "90 00 00 29 80 00 7F 04 ..."},
      // Chord notes never take it back.
      {U"間C40~E4", "90 00 00 03 90 3C 6B 00 90 40 6B 55 80 40 7F 03 "
                    "80 3C 7F 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.events));
    std::string expected = Expected(c.events, c.slot);
    const std::size_t cut = expected.find(" ...");
    if (cut != std::string::npos) {
      // The case spelled out the tail's rest itself.
      expected = expected.substr(0, cut) + " " + std::string(kClosing);
    }
    EXPECT_EQ(Data(c.part, c.slot), expected);
  }
}

TEST(TrackCommandsTest, GapOnAShortNoteAtTheNarrowestWidth) {
  // 24 ticks at 2 percent: the release (24) is more than the compensated
  // length (21), so the note sounds for no time and releases for 21.
  EXPECT_EQ(Data(U"幅0間C6", 1),
            "00 90 00 00 03 90 3C 6B 00 80 3C 7F 15 "
            "90 00 00 01 80 00 7F 2F " + std::string(kClosing));
}

TEST(TrackCommandsTest, RhythmSwitchMovesTheRestOfThePartToChannel10) {
  EXPECT_EQ(Data(U"C4りずむC4音量5", 3),
            Expected("92 3C 6B 58 82 3C 7F 08 99 3C 6B 58 89 3C 7F 08 "
                     "B9 07 05 00",
                     10));
  // The next part is back on its own channel.
  PartTable parts;
  parts[3] = U"りずむC4" + std::u32string(kPartTail);
  parts[4] = U"C4" + std::u32string(kPartTail);
  std::string file;
  SmfWriter writer(&file);
  CompileParts(parts, writer);
  EXPECT_NE(Hex(file).find("93 3C 6B 58 83 3C 7F 08"), std::string::npos);
}

}  // namespace
}  // namespace gakufu

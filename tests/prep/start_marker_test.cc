// Cutting every part at the time of the start marker.
#include "prep/start_marker.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_text.h"

#include "score/notation.h"

namespace gakufu {
namespace {

const std::u32string kBars(10, U'|');

// A part as the earlier stages leave it: closed by ten bar marks, then the
// part tail.
std::u32string OnEntry(std::u32string_view text) {
  return std::u32string(text) + kBars + std::u32string(kPartTail);
}

// A part cut within its own notes keeps the tail's eighth rest.
std::u32string CutWithin(std::u32string_view text) {
  return std::u32string(text) + kBars + U"H8|||" + std::u32string(kPartTail);
}

// A part whose notes all end before the start time loses that rest too.
std::u32string EndedBefore(std::u32string_view text) {
  return std::u32string(text) + kBars + U"|||" + std::u32string(kPartTail);
}

struct Case {
  const char* name;
  std::u32string_view marked;       // part 1, holding the marker
  std::u32string marked_expected;
  std::u32string_view other;        // part 2
  std::u32string other_expected;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartTable parts;
    parts[1] = OnEntry(c.marked);
    parts[2] = OnEntry(c.other);
    StartFromMarker(parts, 1);
    EXPECT_EQ(Utf8(parts[1]), Utf8(c.marked_expected));
    EXPECT_EQ(Utf8(parts[2]), Utf8(c.other_expected));
  }
}

TEST(StartFromMarkerTest, CutsAtAStartTimeOf192) {
  constexpr std::u32string_view kMarked = U"てんぽ120C4~D4S~E4F4";
  const std::u32string kMarkedCut = CutWithin(U"てんぽ120S~E4F4");
  RunCases({
      {"a note ending at the start time goes without fill rests", kMarked,
       kMarkedCut, U"楽器40G2A4B4", CutWithin(U"楽器40A4B4")},
      {"a whole note leaves a half", kMarked, kMarkedCut, U"C1",
       CutWithin(U"H2")},
      {"a part ending before the start time keeps its commands", kMarked,
       kMarkedCut, U"音量100C8", EndedBefore(U"音量100")},
      {"a ~ after a note goes with it", kMarked, kMarkedCut, U"上C2~D2",
       CutWithin(U"上D2")},
      {"chord members take no time", kMarked, kMarkedCut, U"C0~E0G1C4",
       CutWithin(U"H2C4")},
      {"the chorus word's A is no note", kMarked, kMarkedCut,
       U"こ+Aす2おくた+ぶ3C2C4", CutWithin(U"こ+Aす2おくた+ぶ3C4")},
  });
}

TEST(StartFromMarkerTest, CutsAtAStartTimeOf96) {
  constexpr std::u32string_view kMarked = U"C4S";
  const std::u32string kMarkedCut = CutWithin(U"S");
  RunCases({
      {"a gap becomes a bar mark before the cut only", kMarked, kMarkedCut,
       U"間C4間~D4", CutWithin(U"|間~D4")},
      {"a dotted quarter leaves an eighth", kMarked, kMarkedCut, U"C5C",
       CutWithin(U"H8C")},
      {"the fourth sixteenth ends at the start time", kMarked, kMarkedCut,
       U"C16C16C16C16C16", CutWithin(U"C16")},
      {"a quarter triplet, then a default length across the cut", kMarked,
       kMarkedCut, U"~D43C", CutWithin(U"~H163")},
      {"a whole note leaves a half and a quarter", kMarked, kMarkedCut,
       U"C1", CutWithin(U"H2H4")},
      {"an S in another part is kept and ends a note", kMarked, kMarkedCut,
       U"C8SC4", CutWithin(U"SH8")},
  });
}

TEST(StartFromMarkerTest, MeasuresLikeTheCompiler) {
  RunCases({
      {"a tied rest", U"C4C4H4+8SC4", CutWithin(U"SC4"), U"C1",
       CutWithin(U"H8")},
      {"the default length is set per part", U"長16CCS~D",
       CutWithin(U"長16S~D"), U"CCC", CutWithin(U"CC")},
      {"a default length after さ", U"長さ4CS", CutWithin(U"長さ4S"),
       U"C1", CutWithin(U"H2H4")},
      // 96 + 48: the first C has the old default, then 長 resets it.
      {"a note right after 長 keeps the old default", U"長4長CCS",
       CutWithin(U"長4長S"), U"C4C4", CutWithin(U"H8")},
      // 11, 22, 33: a start time of 32 would leave H163, not H32.
      {"thirds of a tick are rounded after each note", U"C93C93C93S",
       CutWithin(U"S"), U"C1", CutWithin(U"H2H4H8H32")},
      {"the cut falls inside the tail's rest", U"C4H32S", CutWithin(U"S"),
       U"C4", kBars + U"H83|||" + std::u32string(kPartTail)},
  });
}

TEST(StartFromMarkerTest, ANoteReachedWithNoTimeLeftIsKeptWhole) {
  RunCases({
      {"a marker before the first note plays from the beginning",
       U"S~D4", CutWithin(U"S~D4"), U"楽器3C0~E0G4",
       CutWithin(U"楽器3C0~E0G4")},
      {"a marker before the first note, commands first", U"てんぽ90SC",
       CutWithin(U"てんぽ90SC"), U"C1", CutWithin(U"C1")},
      // 33 - 3 x 10.67 rounds to 0 before the tail's rest is reached.
      {"thirds rounded away", U"C93C93C93S", CutWithin(U"S"),
       U"C93C93C93C93", CutWithin(U"C93")},
  });
}

TEST(StartFromMarkerTest, TouchesOnlyNonEmptyPartsOneTo16) {
  PartTable parts;
  parts[0] = U"C4C4";
  parts[3] = OnEntry(U"C4S");
  parts[16] = OnEntry(U"C2");
  StartFromMarker(parts, 3);
  EXPECT_EQ(Utf8(parts[0]), "C4C4");
  EXPECT_EQ(Utf8(parts[3]), Utf8(CutWithin(U"S")));
  EXPECT_EQ(Utf8(parts[16]), Utf8(CutWithin(U"H4")));
  for (int slot : {1, 2, 4, 15}) EXPECT_TRUE(parts[slot].empty()) << slot;
}

TEST(StartFromMarkerTest, AnyTextIsCutWithoutReadingPastItsEnd) {
  // Texts without the tails, ending in the middle of a length or a word.
  const std::u32string_view endings[] = {
      U"",   U"C",     U"C1",     U"C16",   U"C+",   U"C0", U"長",
      U"長3", U"お",    U"おくた+", U"こ+A",  U"こ+Aす", U"S",  U"間",
      U"C43", U"C325", U"H8|",    U"S長16", U"+",    U"~",
  };
  for (std::u32string_view ending : endings) {
    SCOPED_TRACE(Utf8(ending));
    PartTable parts;
    parts[1] = Joined({U"C4S", ending});
    parts[2] = ending;
    parts[3] = Joined({U"長", ending});
    StartFromMarker(parts, 1);
    EXPECT_TRUE(parts[1].ends_with(kPartTail));
    EXPECT_EQ(parts[2].empty(), ending.empty());
  }
  // Random texts over every character the cut reads.
  constexpr std::u32string_view kAlphabet =
      U"ABCH~#!0123456789+=長さおくた+ぶこAす間S|X上楽";
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 16);
  for (int round = 0; round < 3000; ++round) {
    PartTable parts;
    for (int slot : {1, 2}) {
      const std::size_t n = length(random);
      for (std::size_t i = 0; i < n; ++i) parts[slot] += kAlphabet[pick(random)];
    }
    SCOPED_TRACE(Utf8(parts[1]) + " / " + Utf8(parts[2]));
    const bool empty = parts[2].empty();
    StartFromMarker(parts, 1);
    ASSERT_EQ(parts[2].empty(), empty);
  }
}

// A note tied on past the start time is filled with three characters of
// rests for every two ties; the budget stops the rests, and the part is
// named.
TEST(StartFromMarkerTest, RestsFillingALongNoteArePaidFromTheBudget) {
  PartTable parts;
  // A dotted whole note tied 1000 times sounds 576192 ticks past the start
  // time, a whole note in: 1500 whole rests and a half rest, 3002
  // characters.
  parts[1] = OnEntry(Joined({U"長15C", std::u32string(1000, U'+'), U"C"}));
  parts[2] = OnEntry(U"C1S");
  const std::u32string filled =
      Joined({U"長15", Repeat(U"H1", 1500), U"H2", CutWithin(U"C")});
  for (std::size_t budget_size : {0, 100, 3001, 3002}) {
    SCOPED_TRACE(budget_size);
    PartTable cut = parts;
    ExpansionBudget budget(budget_size);
    const std::vector<int> stopped = StartFromMarker(cut, 2, budget);
    if (budget_size >= 3002) {
      EXPECT_TRUE(stopped.empty());
      EXPECT_EQ(Utf8(cut[1]), Utf8(filled));
      continue;
    }
    EXPECT_EQ(stopped, std::vector<int>{1});
    EXPECT_LE(cut[1].size(), parts[1].size() + budget_size);
    EXPECT_TRUE(cut[1].starts_with(U"長15"));
    EXPECT_TRUE(cut[1].ends_with(CutWithin(U"C")));
  }
}

}  // namespace
}  // namespace gakufu

// Drum names becoming notes in part 10 and in parts that hold the rhythm
// word, and the bar marks that close every part.
#include "prep/rhythm_part.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "score/rewrite_names.h"
#include "score/score_reader.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

constexpr std::u32string_view kBars = U"||||||||||";
constexpr std::u32string_view kWord = U"りずむ";

// The stage as described step by step: every rhythm word the scan meets
// converts the part's whole current text again through slot 10, and the
// scan goes on at the next position without adjusting it.
void PrepareLiterally(PartTable& parts) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (parts[slot].empty()) continue;
    if (slot == kRhythmSlot) ConvertDrumNames(parts);
    std::size_t bound = parts[slot].size() + 3;  // positions count from 1
    parts[slot] += kBars;
    for (std::size_t pos = 1; pos < bound; ++pos) {
      const std::u32string& text = parts[slot];
      if (pos + 2 > text.size() || text.compare(pos - 1, 3, kWord) != 0)
        continue;
      const std::u32string set_aside = parts[kRhythmSlot];
      parts[kRhythmSlot] = parts[slot];
      ConvertDrumNames(parts);
      bound = parts[kRhythmSlot].size() - 8;
      parts[slot] = parts[kRhythmSlot];
      parts[kRhythmSlot] = set_aside;
    }
  }
}

TEST(RhythmPartTest, ConvertsTheDrumNamesOfPartTen) {
  struct Case {
    std::u32string_view written;
    std::u32string_view expected;
  };
  const Case cases[] = {
      {U"ばす4すね4ばす4すね4", U"おく3C4~D4C4~D4"},
      // Octave 5 is where every track starts.
      {U"ろぼん4", U"C#4"},
      {U"ばす8くらし8ばす8", U"おく3C8おく4C#8おく3C8"},
      // The "~" of み stays in front of the octave command.
      {U"みた4", U"~おく4C4"},
      // Octave commands in the score are copied, not followed.
      {U"ばす4あすね4", U"おく3C4上~D4"},
      {U"ばす4おく3ばす4", U"おく3C4おく3C4"},
      {U"ばす4あばす4", U"おく3C4おく2Bす4"},
      // Three-character names first.
      {U"えすね4すね4", U"おく3~E4~D4"},
      {U"ろぼんぼん", U"C#C"},
      {U"かべる4", U"おく4G#4"},
      // A name cut off by the end of the text stays as it is.
      {U"ばすろぼ", U"おく3Cろぼ"},
      {U"す", U"す"},
      // Part 10's own rhythm word converts nothing more: ろこ leaves "~E"
      // and た, which a second conversion would read as the mid tom.
      {U"ろこたりずむ", U"~Eたりずむ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.written));
    PartTable parts;
    parts[kRhythmSlot] = FoldText(c.written);
    PrepareRhythmParts(parts);
    EXPECT_EQ(Utf8(parts[kRhythmSlot]), Utf8(std::u32string(c.expected) +
                                         std::u32string(kBars)));
  }
}

TEST(RhythmPartTest, EveryDrumNameSoundsItsKey) {
  struct Case {
    std::u32string_view written;
    int key;
  };
  const Case cases[] = {
      {U"さいど", 37}, {U"えすね", 40}, {U"はんど", 39}, {U"ぺだは", 44},
      {U"ろふた", 41}, {U"くらし", 49}, {U"くしば", 57}, {U"らいど", 51},
      {U"ちゃし", 52}, {U"すぷし", 55}, {U"らしば", 59}, {U"らいべ", 53},
      {U"かべる", 56}, {U"たばり", 54}, {U"びすら", 58}, {U"ろぼん", 61},
      {U"ろてぱ", 66}, {U"ろあご", 68}, {U"かばさ", 69}, {U"まらか", 70},
      {U"しほい", 71}, {U"ろほい", 72}, {U"しぐい", 73}, {U"ろぐい", 74},
      {U"くらば", 75}, {U"ろうど", 77}, {U"みくい", 78}, {U"おくい", 79},
      {U"みとら", 80}, {U"おとら", 81}, {U"あば", 35},   {U"ばす", 36},
      {U"すね", 38},   {U"くは", 42},   {U"おは", 46},   {U"ふた", 43},
      {U"ろた", 45},   {U"どた", 47},   {U"みた", 48},   {U"はた", 50},
      {U"ぼん", 60},   {U"みこ", 62},   {U"おこ", 63},   {U"ろこ", 64},
      {U"てぱ", 65},   {U"あご", 67},   {U"うど", 76},
  };
  static_assert(std::size(cases) == 47);
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.written));
    PartTable parts;
    parts[kRhythmSlot] = FoldText(c.written);
    ConvertDrumNames(parts);
    // Read back as the track compiler would: "~" is passed over, "おく"
    // sets the octave, then one note letter with an optional "#".
    std::u32string_view text = parts[kRhythmSlot];
    if (text.starts_with(U"~")) text.remove_prefix(1);
    int octave = 5;
    if (text.starts_with(U"おく") && text.size() > 2) {
      octave = static_cast<int>(text[2] - U'0');
      text.remove_prefix(3);
    }
    if (text.starts_with(U"~")) text.remove_prefix(1);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(text[0] >= U'A' && text[0] <= U'G') << Utf8(text);
    int key = 12 * octave + kSemitone[text[0] - U'A'];
    text.remove_prefix(1);
    if (text == U"#") {
      ++key;
      text.remove_prefix(1);
    }
    EXPECT_TRUE(text.empty()) << Utf8(text);
    EXPECT_EQ(key, c.key);
  }
}

TEST(RhythmPartTest, RhythmWordMakesAnotherPartARhythmPart) {
  PartTable parts;
  parts[0] = FoldText(U"すね1りずむ");
  parts[1] = FoldText(U"ばす4");
  parts[3] = FoldText(U"りずむばす4さいど4");
  PrepareRhythmParts(parts);
  EXPECT_EQ(Utf8(parts[0]), Utf8(U"おく3~D1りずむ||||||||||"));
  EXPECT_EQ(Utf8(parts[1]), Utf8(U"ばす4||||||||||"));
  EXPECT_EQ(Utf8(parts[3]), Utf8(U"りずむおく3C4C#4||||||||||"));
  // Slot 10 only lent itself as the work slot.
  EXPECT_TRUE(parts[kRhythmSlot].empty());
  for (int slot : {2, 4, 9, 11, 16}) EXPECT_TRUE(parts[slot].empty());

  parts = {};
  parts[3] = FoldText(U"りずむ");
  parts[kRhythmSlot] = FoldText(U"ばす");
  PrepareRhythmParts(parts);
  EXPECT_EQ(Utf8(parts[kRhythmSlot]), Utf8(U"おく3C||||||||||"));
}

TEST(RhythmPartTest, EachRhythmWordMetConvertsThePartAgain) {
  struct Case {
    const char* name;
    std::u32string written;
    std::u32string expected;
  };
  const Case cases[] = {
      // The second conversion reads the "Eた" that the first one left.
      {"word twice", U"ろこた4りずむりずむ", U"~おく4C4りずむりずむ"},
      {"word once", U"ろこた4りずむ", U"~Eた4りずむ"},
      // Lengthened before the word, the scan meets the same word again.
      {"same word met again", U"あばろこたりずむ",
       U"おく2Bおく5~おく4Cりずむ"},
      // Shrunk below the scan position, the scan ends.
      {"shrinking part", Repeat(U"ばす", 8) + U"りずむ",
       U"おく3CCCCCCCCりずむ"},
      // "うC" (a name across the C that the first conversion wrote) wins
      // over "Cた", which starts inside it.
      {"overlapping names", U"うぼんたりずむりずむ",
       U"おく6~おく4Cりずむりずむ"},
      {"word swallowed by a name", U"たばりずむばす", U"おく4F#ずむおく3C"},
      // Each conversion takes one more ほい off the short whistle.
      {"chain of whistles", Joined({U"し", Repeat(U"ほい", 3), Repeat(kWord, 3)}),
       Joined({U"B", Repeat(kWord, 3)})},
      {"chain longer than the words",
       Joined({U"し", Repeat(U"ほい", 4), Repeat(kWord, 2)}),
       Joined({U"Bほいほい", Repeat(kWord, 2)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartTable parts;
    parts[5] = FoldText(c.written);
    PartTable literal = parts;
    PrepareRhythmParts(parts);
    PrepareLiterally(literal);
    EXPECT_EQ(Utf8(parts[5]), Utf8(Joined({c.expected, kBars})));
    EXPECT_EQ(Utf8(literal[5]), Utf8(parts[5]));
  }
}

// Random parts made of drum-name pieces, letters that conversions write and
// rhythm words, in several slots at once, against the literal rule.
TEST(RhythmPartTest, MatchesTheLiteralRuleOnRandomParts) {
  const std::u32string_view pieces[] = {
      U"りずむ", U"りずむ", U"り", U"ず", U"む", U"ばす", U"すね", U"ろこ",
      U"た",     U"ほい",   U"B",  U"C",  U"E",  U"A",    U"F",    U"~E",
      U"く",     U"お",     U"い", U"ぐ", U"う", U"ろ",   U"と",   U"ば",
      U"上",     U"下",     U"ぺ", U"は", U"ご", U"こ",   U"ぼ",   U"ん",
      U"か",     U"べ",     U"る", U"4",  U"#",  U"さ",   U"ぷ",   U"ま",
      U"ぼん",   U"うC",    U"くAB", U"Bほい", U"Eた", U"ろぐい", U"ABば"};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 5000; ++round) {
    PartTable parts;
    for (int slot : {0, 4, kRhythmSlot, 12}) {
      const int n = length(random);
      for (int i = 0; i < n; ++i) parts[slot] += pieces[piece(random)];
    }
    PartTable literal = parts;
    PrepareRhythmParts(parts);
    PrepareLiterally(literal);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (parts[slot] == literal[slot]) continue;
      ADD_FAILURE() << "round " << round << ", slot " << slot << ": "
                    << Utf8(parts[slot]) << " instead of "
                    << Utf8(literal[slot]);
      return;
    }
  }
}

// With a small budget, a part that the stage did not stop is converted in
// full, and all parts together grow by no more than the budget.
TEST(RhythmPartTest, ABudgetStopsPartsAndNeverLetsThemPassIt) {
  const std::u32string_view pieces[] = {
      U"りずむ", U"りずむ", U"ばす", U"すね", U"上ば", U"ぼん", U"さい",
      U"ほい",   U"B",      U"C",    U"た",   U"4",    U"くAB", U"Bほい"};
  std::mt19937 random(31);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 30);
  std::uniform_int_distribution<std::size_t> budget_size(0, 60);
  int stopped = 0;
  for (int round = 0; round < 3000; ++round) {
    PartTable parts;
    for (int slot : {0, 4, kRhythmSlot, 12}) {
      const int n = length(random);
      for (int i = 0; i < n; ++i) parts[slot] += pieces[piece(random)];
    }
    const PartTable before = parts;
    PartTable literal = parts;
    PrepareLiterally(literal);
    ExpansionBudget budget(budget_size(random));
    const std::size_t given = budget.left();
    const std::vector<int> cut = PrepareRhythmParts(parts, budget);
    std::size_t growth = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (before[slot].empty()) continue;
      const std::size_t size = parts[slot].size() - kBars.size();
      if (size > before[slot].size()) growth += size - before[slot].size();
      if (std::find(cut.begin(), cut.end(), slot) == cut.end()) {
        ASSERT_EQ(Utf8(parts[slot]), Utf8(literal[slot])) << round;
      }
    }
    ASSERT_LE(growth, given) << round;
    ASSERT_EQ(budget.left(), given - growth) << round;
    stopped += cut.empty() ? 0 : 1;
  }
  // Both outcomes are common.
  EXPECT_GT(stopped, 300);
  EXPECT_LT(stopped, 2700);
}

TEST(RhythmPartTest, ManyRhythmWordsStayCheap) {
  // Each word met takes one ほい off; the literal rule would convert the
  // whole text once per word.
  constexpr int kCount = 40000;
  PartTable parts;
  parts[2] = Joined({U"B", Repeat(U"ほい", kCount), Repeat(kWord, kCount)});
  parts[3] = Repeat(U"ばすりずむ", kCount);
  PrepareRhythmParts(parts);
  EXPECT_TRUE(parts[2] == Joined({U"B", Repeat(kWord, kCount), kBars}));
  EXPECT_TRUE(parts[3] == U"おく3Cりずむ" + Repeat(U"Cりずむ", kCount - 1) +
                              std::u32string(kBars));
}

TEST(RhythmPartTest, CowbellSurvivesOnlyWithoutNameRewriting) {
  PartTable parts;
  parts[kRhythmSlot] = FoldText(U"かべる4");
  PartTable plain = parts;
  RewriteNames(parts);
  PrepareRhythmParts(parts);
  PrepareRhythmParts(plain);
  EXPECT_EQ(Utf8(parts[kRhythmSlot]), Utf8(U"か楽器144||||||||||"));
  EXPECT_EQ(Utf8(plain[kRhythmSlot]), Utf8(U"おく4G#4||||||||||"));
}

TEST(RhythmPartTest, FindsRhythmWordsAnywhereInLongParts) {
  // Long stretches of lengths between the pieces, so that a rhythm word
  // falls at every place of the blocks that the search passes over at once,
  // across their borders too.
  const std::u32string_view pieces[] = {U"りずむ", U"り", U"ばす", U"すね"};
  std::mt19937 random(5);
  const auto below = [&](std::size_t n) {
    return static_cast<std::size_t>(random() % n);
  };
  for (int round = 0; round < 1000; ++round) {
    PartTable parts;
    for (int slot : {3, kRhythmSlot}) {
      for (std::size_t n = below(6); n > 0; --n) {
        parts[slot].append(below(70), U'4');
        parts[slot] += pieces[below(std::size(pieces))];
      }
    }
    PartTable literal = parts;
    PrepareRhythmParts(parts);
    PrepareLiterally(literal);
    for (int slot : {3, kRhythmSlot})
      ASSERT_EQ(Utf8(parts[slot]), Utf8(literal[slot])) << round;
  }
}

}  // namespace
}  // namespace gakufu

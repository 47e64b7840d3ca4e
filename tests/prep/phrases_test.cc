// Phrase recording and recall, the part tail and the slot of the start
// marker.
#include "prep/phrases.h"

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_text.h"

#include "score/leading_number.h"
#include "score/notation.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

// Appends the tail that ScanPhrases adds to every non-empty part, so that expectations can be
// written without it.
std::u32string WithTail(std::u32string_view text) {
  return std::u32string(text) + std::u32string(kPartTail);
}

TEST(ScanPhrasesTest, FoldedScoreTextsReadAsPhraseMarks) {
  // The cases below are written in the folded notation; this pins the link.
  EXPECT_EQ(FoldText(U"＊３「どれみ」＊３「同」"), U"*3:C~D~E]*3:同]");
}

// Each case fills only slot 1, so every recall draws on phrases defined earlier in the same text.
// A recall inserts the recorded phrase plus the 同 that ended it, right after that 同. For example,
// with phrase 3 = "C~D~E]", "*3:同]" becomes "*3:同C~D~E]同]".
TEST(ScanPhrasesTest, RecordsAndRecallsWithinOnePart) {
  struct Case {
    const char* name;
    std::u32string_view text;
    std::u32string_view expected;  // before the tail
  };
  const Case cases[] = {
      {"definition then recall", U"*3:C~D~E]*3:同]",
       U"*3:C~D~E]*3:同C~D~E]同]"},
      {"a second definition extends, each recall adds a 同",
       U"*1:C]*1:~D]*1:同]*1:同]",
       U"*1:C]*1:~D]*1:同C]~D]同]*1:同C]~D]同同]"},
      {"同 inside a definition repeats it and ends it", U"*1:C~D同]",
       U"*1:C~D同C~D同]"},
      {"a bar line ends a definition", U"*2:C~D|~EF]*2:同]",
       U"*2:C~D|~EF]*2:同C~D|同]"},
      {"a * ends a definition and starts no header", U"*2:C*3:~D]*3:同]",
       U"*2:C*3:~D]*3:同同]"},
      {"a * inside recalled text starts a header",
       U"*1:C*]*1:2:~D]*1:同]*2:同]",
       U"*1:C*]*1:2:~D]*1:同C*2:~D]同]*2:同~D]同]"},
      {"an S inside a recall is scanned text", U"*1:S]*1:同]",
       U"*1:S]*1:同S]同]"},
      {"a number never defined inserts only 同", U"*9:同]", U"*9:同同]"},
      {"phrase 0 is no phrase", U"*0:C~D~E]*0:同]", U"*0:C~D~E]*0:同]"},
      {"phrase 65 is no phrase", U"*65:C~D~E]*65:同]",
       U"*65:C~D~E]*65:同]"},
      {"a negative number is no phrase", U"*-1:C~D]*-1:同]",
       U"*-1:C~D]*-1:同]"},
      {"a header without a number", U"*:C~D~E]*:同]", U"*:C~D~E]*:同]"},
      {"five characters before : are read", U"*00003:C]*3:同]",
       U"*00003:C]*3:同C]同]"},
      {"six characters abandon the header", U"*000003:C]*3:同]",
       U"*000003:C]*3:同同]"},
      {"a fraction selects the nearest phrase", U"*2.6:C]*3:同]",
       U"*2.6:C]*3:同C]同]"},
      {"a half goes to the even phrase", U"*2.5:C]*2:同]",
       U"*2.5:C]*2:同C]同]"},
      {"64.5 selects 64", U"*64.5:C]*64:同]", U"*64.5:C]*64:同C]同]"},
      {"a fraction rounding to 65 records nothing", U"*64.7:C]*64:同]",
       U"*64.7:C]*64:同同]"},
      {"a fraction rounding to 0 records nothing", U"*0.4:C]*1:同]",
       U"*0.4:C]*1:同同]"},
      {"a definition may hold a number and end in a recall", U"*1:C]*1:同]*1:2:同]",
       U"*1:C]*1:同C]同]*1:2:同C]同2:同]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartTable parts;
    parts[1] = c.text;
    const PhraseScanResult result = ScanPhrases(parts);
    EXPECT_EQ(Utf8(parts[1]), Utf8(WithTail(c.expected)));
    // An S anywhere in slot 1 makes slot 1 the start slot; otherwise it stays 0.
    EXPECT_EQ(result.start_slot, c.text.find(U'S') == c.text.npos ? 0 : 1);
    // None of these short texts comes near the default budget, so no part is cut short.
    EXPECT_TRUE(result.cut_short_slots.empty());
  }
}

// Part 4 recalls phrase 2 before part 5 defines it, so it gets only its own 同. Part 16 still finds
// the phrase 1 that part 0 recorded.
TEST(ScanPhrasesTest, PhrasesCarryForwardToLaterPartsOnly) {
  PartTable parts;
  parts[0] = U"*1:~E]";
  parts[4] = U"*2:同]";
  parts[5] = U"*2:C~D]";
  parts[6] = U"*2:同]";
  parts[16] = U"*1:同]";
  ScanPhrases(parts);
  EXPECT_EQ(Utf8(parts[0]), Utf8(WithTail(U"*1:~E]")));
  EXPECT_EQ(Utf8(parts[4]), Utf8(WithTail(U"*2:同同]")));
  // Part 4's recall left its 同 in phrase 2 before part 5 extended it.
  EXPECT_EQ(Utf8(parts[6]), Utf8(WithTail(U"*2:同同C~D]同]")));
  EXPECT_EQ(Utf8(parts[16]), Utf8(WithTail(U"*1:同~E]同]")));
  // Empty slots receive no tail and stay empty.
  for (int slot : {1, 2, 3, 7, 15}) EXPECT_TRUE(parts[slot].empty()) << slot;
}

TEST(ScanPhrasesTest, RecordingOpenAtTheEndOfAPartStopsAtItsBarMarks) {
  // Every part reaches this pass closed by bar marks.
  PartTable parts;
  // The first bar mark is recorded into phrase 1 and ends the recording, so the phrase is "C~D|".
  parts[1] = U"*1:C~D||||||||||";
  parts[2] = U"*1:同]";
  ScanPhrases(parts);
  EXPECT_EQ(Utf8(parts[2]), Utf8(WithTail(U"*1:同C~D|同]")));
}

// A later S replaces an earlier one. Slot 0 never becomes the start slot, so "S only in slot 0"
// and "no S" both give 0. An S that a recall inserts into part 3 counts for part 3.
TEST(ScanPhrasesTest, StartSlotIsTheHighestPartWithAnS) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::u32string_view>> parts;
    int expected;
  };
  const Case cases[] = {
      {"S in parts 2 and 7", {{2, U"C4S~D4"}, {7, U"S"}, {9, U"C"}}, 7},
      {"S only in slot 0", {{0, U"SC4"}, {1, U"C4"}}, 0},
      {"no S", {{1, U"C4"}}, 0},
      {"S recalled from slot 0", {{0, U"*5:S]"}, {3, U"*5:同]"}}, 3},
      {"S in part 16", {{1, U"S"}, {16, U"CS"}}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartTable parts;
    for (const auto& [slot, text] : c.parts) parts[slot] = text;
    EXPECT_EQ(ScanPhrases(parts).start_slot, c.expected);
  }
}

// A score whose recall re-records itself: each recall appends a 同 to
// phrase 2 and inserts it again, without end.
constexpr std::u32string_view kRunaway = U"*2:あ*]*2:2:同]";

// The characters that the scan added to `parts`, over their texts in
// `before` and the tails.
std::size_t Growth(const PartTable& before, const PartTable& parts) {
  // Parts only grow, so the unsigned difference cannot wrap; the tail is not counted as growth.
  std::size_t growth = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!before[slot].empty())
      growth += parts[slot].size() - before[slot].size() - kPartTail.size();
  }
  return growth;
}

TEST(ScanPhrasesTest, RunawayRecallsShareOneBudget) {
  constexpr std::size_t kBudget = 200;
  PartTable parts;
  parts[0] = U"*1:~E]";
  parts[2] = U"*1:同]";
  parts[3] = kRunaway;
  parts[5] = kRunaway;
  // Kept so that Growth can compare each part with its text before the scan.
  const PartTable before = parts;
  ExpansionBudget budget(kBudget);
  const PhraseScanResult result = ScanPhrases(parts, budget);
  // Part 5 inserts nothing, yet it is still reported as cut short.
  EXPECT_EQ(result.cut_short_slots, (std::vector<int>{3, 5}));
  // A part before the runaways recalls as usual.
  EXPECT_EQ(Utf8(parts[2]), Utf8(WithTail(U"*1:同~E]同]")));
  // The first runaway takes most of what is left, and the second can no
  // longer insert its phrase, grown by the first.
  const std::size_t growth = Growth(before, parts);
  EXPECT_LE(growth, kBudget);
  EXPECT_EQ(budget.left(), kBudget - growth);
  EXPECT_GT(parts[3].size(), kBudget / 2);
  // Each recall re-records "あ*2:同" into phrase 2 and inserts it again, so the same piece repeats
  // until the budget refuses the next insertion.
  EXPECT_TRUE(parts[3].starts_with(U"*2:あ*]*2:2:同あ*2:同あ*2:同あ*2:同"));
  EXPECT_TRUE(parts[3].ends_with(U"同]" + std::u32string(kPartTail)));
  EXPECT_EQ(Utf8(parts[5]), Utf8(WithTail(kRunaway)));
}

TEST(ScanPhrasesTest, RunawayRecallsEndWithinTheDefaultBudget) {
  PartTable parts;
  parts[1] = kRunaway;
  parts[2] = kRunaway;
  const PartTable before = parts;
  // The one-argument overload runs with kDefaultExpansionBudget, as the bounds below assume.
  const PhraseScanResult result = ScanPhrases(parts);
  EXPECT_EQ(result.cut_short_slots, (std::vector<int>{1, 2}));
  EXPECT_LE(Growth(before, parts), kDefaultExpansionBudget);
  EXPECT_GT(Growth(before, parts), kDefaultExpansionBudget / 2);
}

// The pass as the notation defines it: every recall rebuilds the part's
// text, and the scan runs over it by position.
PhraseScanResult ScanByRebuilding(PartTable& parts, std::size_t budget) {
  PhraseScanResult result;
  // Index 0 collects the characters of a header after "*"; indices 1 to 64 hold the phrases, which
  // persist from one part to the next.
  std::vector<std::u32string> phrases(65);
  // A phrase longer than the whole budget can never be inserted, so capping its recording here
  // changes no result and bounds its memory.
  const std::size_t longest_insert = budget;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::u32string& text = parts[slot];
    if (text.empty()) continue;
    // 0 is outside any mark, 100 is reading a header, and 1 to 64 is recording that phrase.
    int state = 0;
    // The scan covers the part's text and the first two characters of the tail; every insertion
    // moves this end by the inserted length.
    std::size_t end = text.size() + 2;
    text += kPartTail;
    // The part may grow by at most the budget left over from earlier parts.
    const std::size_t limit = text.size() + budget;
    bool cut_short = false;
    for (std::size_t pos = 0; pos != end; ++pos) {
      const char32_t c = text[pos];
      // Assigning on every S makes the last and highest slot with an S win.
      if (c == U'S' && slot != 0) result.start_slot = slot;
      if (state == 0 && c != U'*') continue;
      if (state == 0 || state == 100) {
        if (c == U'*') state = 100; else phrases[0] += c;
        // The ':' is already in the buffer; only then is the buffer read as a number. For example,
        // "2.6:" gives 2.6, which MakeWhole turns into 3, while 64.7 rounds to 65 and records
        // nothing.
        const double v = c == U':' ? LeadingNumber(phrases[0]) : 0;
        if (v > 0 && v < 65) {
          const double n = MakeWhole(v);
          state = n >= 1 && n <= 64 ? static_cast<int>(n) : 0;
          phrases[0].clear();
        }
        // The ':' check comes first, so "00003:" still reads as 3. "000003" reaches six characters
        // before its ':' and abandons the header.
        if (phrases[0].size() > 5) {
          state = 0;
          phrases[0].clear();
        }
        continue;
      }
      std::u32string& phrase = phrases[state];
      if (phrase.size() <= longest_insert) phrase += c;
      // The 同 is recorded before the phrase is inserted, which is why each recall leaves one more
      // 同 in its phrase.
      if (c == U'同') {
        state = 0;
        // After one refused insertion the part inserts nothing more. Scanning and recording still
        // go on to the end.
        if (cut_short || text.size() + phrase.size() > limit) {
          cut_short = true;
        } else {
          // Inserting after pos makes the scan walk through the inserted text, so recalls and
          // headers inside it take effect.
          text.insert(pos + 1, phrase);
          end += phrase.size();
        }
      }
      // In a recording, '*' only ends the phrase and does not start a header, because header
      // reading begins only from state 0 on the next '*'.
      if (c == U']' || c == U'*' || c == U'|') state = 0;
    }
    // What this part did not use carries over to the later parts.
    budget = limit - text.size();
    if (cut_short) result.cut_short_slots.push_back(slot);
  }
  return result;
}

TEST(ScanPhrasesTest, AgreesWithRebuildingTheTextOnEveryRecall) {
  // Random texts of phrase marks: nested recalls, recalls inside inserted
  // text, headers carried from one part to the next, runaways.
  constexpr std::u32string_view kAlphabet = U"*12:同]|CS0.-";
  constexpr std::size_t kBudget = 400;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 24);
  for (int round = 0; round < 2000; ++round) {
    PartTable parts;
    // Three consecutive slots exercise headers and phrases carried between parts, and the rule
    // that leaves slot 0 out of the start slot.
    for (int slot : {0, 1, 2}) {
      const std::size_t n = length(random);
      for (std::size_t i = 0; i < n; ++i) parts[slot] += kAlphabet[pick(random)];
    }
    SCOPED_TRACE(Utf8(parts[0]) + " / " + Utf8(parts[1]) + " / " +
                 Utf8(parts[2]));
    PartTable expected = parts;
    // The reference runs on a copy, so both scans start from the same texts.
    const PhraseScanResult want = ScanByRebuilding(expected, kBudget);
    ExpansionBudget budget(kBudget);
    const PhraseScanResult got = ScanPhrases(parts, budget);
    for (int slot : {0, 1, 2})
      ASSERT_EQ(Utf8(parts[slot]), Utf8(expected[slot])) << slot;
    ASSERT_EQ(got.start_slot, want.start_slot);
    ASSERT_EQ(got.cut_short_slots, want.cut_short_slots);
  }
}

// Stretches of up to 79 plain characters place the marks at every offset of the blocks the scan
// skips over, and across their borders.
TEST(ScanPhrasesTest, FindsMarksAnywhereInLongTexts) {
  // Long stretches without marks between the marks, so that "*" and "S"
  // fall at every place of the blocks that the scan passes over at once.
  constexpr std::u32string_view kMarks[] = {U"*1:C~D]", U"*1:同]", U"S",
                                            U"*2:同]", U"*", U"]"};
  std::mt19937 random(11);
  const auto below = [&](std::size_t n) {
    // below(n) is used only with n of at least 1.
    return static_cast<std::size_t>(random() % n);
  };
  for (int round = 0; round < 1000; ++round) {
    PartTable parts;
    for (int slot : {0, 1, 2}) {
      for (std::size_t marks = below(5); marks > 0; --marks) {
        parts[slot].append(below(80), U'C');
        parts[slot] += kMarks[below(std::size(kMarks))];
      }
      parts[slot].append(below(80), U'C');
    }
    SCOPED_TRACE(Utf8(parts[0]) + " / " + Utf8(parts[1]) + " / " +
                 Utf8(parts[2]));
    PartTable expected = parts;
    const PhraseScanResult want = ScanByRebuilding(expected, kDefaultExpansionBudget);
    const PhraseScanResult got = ScanPhrases(parts);
    for (int slot : {0, 1, 2})
      ASSERT_EQ(Utf8(parts[slot]), Utf8(expected[slot])) << slot;
    ASSERT_EQ(got.start_slot, want.start_slot);
    ASSERT_EQ(got.cut_short_slots, want.cut_short_slots);
  }
}

}  // namespace
}  // namespace gakufu

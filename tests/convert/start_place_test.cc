// Playing from a place in the score: the note the place falls in (or the
// next one) and every part from that moment, with the settings made before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "convert/conversion.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

std::string Where(const SourcePosition& at) {
  if (at.line == 0) return "-";
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

struct StartCase {
  const char* what;
  std::u32string_view score;
  SourcePosition start;
  std::vector<std::string> notes;  // each sounding note's place, in file order
};

TEST(StartPlaceTest, PlaysFromTheNoteAtOrAfterThePlace) {
  const StartCase cases[] = {
      {"inside 楽器: from the next note, with its instrument",
       U"ど れ 楽器40 み ふぁ", {1, 6}, {"1:10", "1:12"}},
      {"inside てんぽ's value: from the next note",
       U"てんぽ60 ど てんぽ120 れ み", {1, 12}, {"1:16", "1:18"}},
      {"inside ふぁ: that note", U"ど ふぁ4 そ", {1, 4}, {"1:3", "1:7"}},
      {"on a note's length: that note", U"ど ふぁ4 そ", {1, 5}, {"1:3", "1:7"}},
      {"on its letter", U"ど ふぁ4 そ", {1, 3}, {"1:3", "1:7"}},
      {"inside a drum name: that drum", U"ぱーと10\nばす すね くは", {2, 5},
       {"2:4", "2:7"}},
      {"on a part line: the next note of that part, every part from then",
       U"ど れ\nぱーと2\nみ ふぁ\nぱーと1\nそ ら\nぱーと2\nし ど", {6, 2},
       {"5:1", "5:3", "7:1", "7:3"}},
      {"inside a comment: the next note", U"ど（ここは れ）み ふぁ", {1, 5},
       {"1:9", "1:11"}},
      {"in the phrase library: the first note of the next played lines",
       U"ぱーと0\n＊1「どれ」\nぱーと1\nみ＊1「同」", {2, 4},
       {"4:1", "2:4", "2:5"}},
      {"on a recall: the notes it brings",
       U"ぱーと0\n＊1「どれ」\nぱーと1\nみ＊1「同」", {4, 3}, {"2:4", "2:5"}},
      {"after the last note: nothing", U"ど れ", {1, 4}, {}},
      {"past the end of the score: nothing", U"ど れ\n", {9, 1}, {}},
      {"past the end of a line: the next line's note", U"ど\nれ み", {1, 40},
       {"2:1", "2:3"}},
      {"a marker in the score gives way to the place", U"ど S れ み", {1, 7},
       {"1:7"}},
  };
  for (const StartCase& c : cases) {
    ConversionOptions options;
    options.start_at = c.start;
    const CheckResult result = CheckScore(c.score, options);
    std::vector<std::string> notes;
    for (const CheckNote& note : result.notes) notes.push_back(Where(note.at));
    EXPECT_EQ(notes, c.notes) << c.what;
    // The check plays exactly what the conversion plays.
    EXPECT_EQ(Hex(ConvertScore(c.score, options).midi), Hex(result.midi))
        << c.what;
  }
}

// A place plays what a marker "S" written just before its note plays: the
// instrument, tempo and other settings from before hold from there on.
TEST(StartPlaceTest, PlaysWhatAMarkerBeforeTheNotePlays) {
  const struct {
    std::u32string_view score;
    SourcePosition start;
    std::u32string_view marked;
  } cases[] = {
      {U"楽器40 てんぽ60 ど4\nれ4 み4", {2, 1}, U"楽器40 てんぽ60 ど4\nSれ4 み4"},
      {U"ど4+8 れ\nぱーと2\n音量90 そ2 ら", {1, 6},
       U"ど4+8 Sれ\nぱーと2\n音量90 そ2 ら"},
      {U"ぱーと3\nど れ み\nぱーと5\n残響3 ふぁ4 そ", {4, 9},
       U"ぱーと3\nど れ み\nぱーと5\n残響3 ふぁ4 Sそ"},
  };
  for (const auto& c : cases) {
    ConversionOptions options;
    options.start_at = c.start;
    EXPECT_EQ(Hex(ConvertScore(c.score, options).midi),
              Hex(ConvertScore(c.marked).midi))
        << Utf8(c.score);
  }
}

}  // namespace
}  // namespace gakufu

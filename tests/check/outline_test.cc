// The part at a place: the slot the reader sends text typed there to,
// whether that part plays drums there, and the phrases it may recall.
#include "check/outline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_text.h"

namespace gakufu {
namespace {

// The expected answer for a place: the part number text typed there goes to, and whether that part
// plays drums there; a part not played is expected as 0, as the "ぱーと17" case shows.
struct Part {
  int part;
  bool rhythm;
};

// One place in one score. Places count lines and columns from 1, with a column one character, and
// the expected part is none where typed text goes to no part.
struct Case {
  std::u32string_view text;
  SourcePosition at;
  std::optional<Part> expected;
  // Printed with a failure so the case can be found without counting rows.
  const char* why;
};

// Expected and actual values are both turned into one string, so a single EXPECT_EQ compares the
// number and the rhythm flag together and prints both when they differ. An absent part reads
// "none" on either side.
std::string Shown(const std::optional<Part>& part) {
  if (!part) return "none";
  return std::to_string(part->part) + (part->rhythm ? " rhythm" : "");
}

// Only part and rhythm are kept, so the phrases PartAt also offers play no part in this test.
std::string Shown(const std::optional<PartAtPlace>& part) {
  if (!part) return "none";
  return Shown(Part{part->part, part->rhythm});
}

TEST(PartAtTest, ReadsThePartAsTheReaderDoes) {
  const Case cases[] = {
      {U"ぱーと10 どらむ\nば", {2, 2}, Part{10, true},
       "a part line with words after its number still switches"},
      {U"ど4れ4\n", {1, 1}, Part{1, false},
       "a score starts in part 1"},
      {U"ぱーと3\nど4\nりずむ ば", {3, 6}, Part{3, true},
       "after the rhythm word"},
      {U"ぱーと3\nど4\nりずむ ば", {2, 1}, Part{3, false},
       "before the rhythm word"},
      {U"ぱーと3\nば\nりずむ", {2, 2}, Part{3, false},
       "a rhythm word later in the part does not count"},
      {U"ぱーと3\nりずむ\nぱーと4\nど\nぱーと3\nば", {6, 2}, Part{3, true},
       "the part's earlier lines count, across another part's"},
      {U"ぱーと4\nりずむ\nぱーと3\nば", {4, 2}, Part{3, false},
       "another part's rhythm word does not"},
      {U"ぱーと2\nリズム\nば", {3, 2}, Part{2, true},
       "the word in katakana, as it folds"},
      {U"ぱーと2\nりず\nむ\nば", {4, 2}, Part{2, true},
       "the word over two lines, as the part's text joins them"},
      {U"ぱーと10", {1, 6}, std::nullopt, "on the part line itself"},
      {U"ぱーと1\nど\nぱーと10\nば", {3, 5}, std::nullopt,
       "inside a part line's number"},
      {U"ぱーと10\n（ば", {2, 3}, std::nullopt, "in a comment"},
      {U"ぱーと10\n（メモ）ば", {2, 6}, Part{10, true},
       "after a comment"},
      {U"ぱーと10\nここから読まない\nば", {3, 2}, std::nullopt,
       "in a region not to be read"},
      {U"ぱーと10\nここから読まない\nど\nここまで\nば", {5, 2}, Part{10, true},
       "after it"},
      {U"ぱーと17\nど", {2, 2}, Part{0, false}, "a part not played"},
      {U"ぱーと1\r\nりずむ\r\nぱーと2\r\nば", {4, 2}, Part{2, false},
       "CR LF ends a line"},
      {U"ぱーと1\rりずむ\rば", {3, 2}, Part{1, true},
       "and so does CR alone"},
      {U"ぱーと5\n𝄞りずむ ば", {2, 2}, Part{5, false},
       "a column is one character, beyond U+FFFF too"},
      {U"ぱーと5\n𝄞りずむ ば", {2, 6}, Part{5, true}, "and past it"},
      {U"ぱーと4\nりずむ", {9, 1}, Part{4, true},
       "a line past the last is the end of the score"},
      {U"", {1, 1}, Part{1, false}, "an empty score"},
  };
  // Each case is checked on its own. A failure names the reason, the score as UTF-8 and the line
  // and column asked about.
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(PartAt(c.text, c.at)), Shown(c.expected))
        << c.why << ": " << Utf8(c.text) << " at " << c.at.line << ":"
        << c.at.column;
  }
}

// The expected numbers list each phrase recorded before the end of the score once, in the order
// first recorded, and only for phrases in parts read before that place.
TEST(PartAtTest, OffersThePhrasesRecordedBeforeThePlace) {
  const struct {
    std::u32string_view text;
    std::vector<int> phrases;
    const char* why;
  } cases[] = {
      {U"＊1「どれ」＊2「み」 ＊", {1, 2}, "in the order recorded"},
      {U"＊1「ど」＊1「れ」＊", {1}, "each once"},
      {U"＊0「ど」＊65「れ」＊", {}, "a number that names no phrase"},
      {U"ぱーと1\n＊1「ど」\nぱーと2\n＊", {1}, "an earlier part's"},
      {U"ぱーと2\n＊1「ど」\nぱーと1\n＊", {},
       "a later part's, though written before: its part is read after"},
      {U"ぱーと17\n＊3「ど」\nぱーと1\n＊", {3},
       "a part not played is read first"},
      {U"＊2「ど」\n＊5", {2}, "not the one being written"},
      {U"ぱーと1\n＊2「ど」＊\nぱーと2\n＊7「れ」＊", {2},
       "a header left open at a part's end runs on into the next part's"},
  };
  for (const auto& c : cases) {
    // A line past the last stands for the end of the score.
    const std::optional<PartAtPlace> part = PartAt(c.text, {100, 1});
    // ASSERT ends the test here when PartAt gives none, before part is dereferenced on the next
    // line.
    ASSERT_TRUE(part) << c.why;
    EXPECT_EQ(part->phrases, c.phrases) << c.why << ": " << Utf8(c.text);
  }
}

}  // namespace
}  // namespace gakufu

// The part at a place: the slot the reader sends text typed there to, and
// whether that part plays drums there.
#include "check/outline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_text.h"

namespace gakufu {
namespace {

struct Case {
  std::u32string_view text;
  SourcePosition at;
  std::optional<PartAtPlace> expected;
  const char* why;
};

std::string Shown(const std::optional<PartAtPlace>& part) {
  if (!part) return "none";
  return std::to_string(part->part) + (part->rhythm ? " rhythm" : "");
}

TEST(PartAtTest, ReadsThePartAsTheReaderDoes) {
  const Case cases[] = {
      {U"ぱーと10 どらむ\nば", {2, 2}, PartAtPlace{10, true},
       "a part line with words after its number still switches"},
      {U"ど4れ4\n", {1, 1}, PartAtPlace{1, false},
       "a score starts in part 1"},
      {U"ぱーと3\nど4\nりずむ ば", {3, 6}, PartAtPlace{3, true},
       "after the rhythm word"},
      {U"ぱーと3\nど4\nりずむ ば", {2, 1}, PartAtPlace{3, false},
       "before the rhythm word"},
      {U"ぱーと3\nば\nりずむ", {2, 2}, PartAtPlace{3, false},
       "a rhythm word later in the part does not count"},
      {U"ぱーと3\nりずむ\nぱーと4\nど\nぱーと3\nば", {6, 2}, PartAtPlace{3, true},
       "the part's earlier lines count, across another part's"},
      {U"ぱーと4\nりずむ\nぱーと3\nば", {4, 2}, PartAtPlace{3, false},
       "another part's rhythm word does not"},
      {U"ぱーと2\nリズム\nば", {3, 2}, PartAtPlace{2, true},
       "the word in katakana, as it folds"},
      {U"ぱーと2\nりず\nむ\nば", {4, 2}, PartAtPlace{2, true},
       "the word over two lines, as the part's text joins them"},
      {U"ぱーと10", {1, 6}, std::nullopt, "on the part line itself"},
      {U"ぱーと1\nど\nぱーと10\nば", {3, 5}, std::nullopt,
       "inside a part line's number"},
      {U"ぱーと10\n（ば", {2, 3}, std::nullopt, "in a comment"},
      {U"ぱーと10\n（メモ）ば", {2, 6}, PartAtPlace{10, true},
       "after a comment"},
      {U"ぱーと10\nここから読まない\nば", {3, 2}, std::nullopt,
       "in a region not to be read"},
      {U"ぱーと10\nここから読まない\nど\nここまで\nば", {5, 2}, PartAtPlace{10, true},
       "after it"},
      {U"ぱーと17\nど", {2, 2}, PartAtPlace{0, false}, "a part not played"},
      {U"ぱーと1\r\nりずむ\r\nぱーと2\r\nば", {4, 2}, PartAtPlace{2, false},
       "CR LF ends a line"},
      {U"ぱーと1\rりずむ\rば", {3, 2}, PartAtPlace{1, true},
       "and so does CR alone"},
      {U"ぱーと5\n𝄞りずむ ば", {2, 2}, PartAtPlace{5, false},
       "a column is one character, beyond U+FFFF too"},
      {U"ぱーと5\n𝄞りずむ ば", {2, 6}, PartAtPlace{5, true}, "and past it"},
      {U"ぱーと4\nりずむ", {9, 1}, PartAtPlace{4, true},
       "a line past the last is the end of the score"},
      {U"", {1, 1}, PartAtPlace{1, false}, "an empty score"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(PartAt(c.text, c.at)), Shown(c.expected))
        << c.why << ": " << Utf8(c.text) << " at " << c.at.line << ":"
        << c.at.column;
  }
}

}  // namespace
}  // namespace gakufu

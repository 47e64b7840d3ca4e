// Folding a score into the normalised notation and distributing its lines
// over the parts.
#include "score/score_reader.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "score/decoding.h"
#include "score/fold_rules.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

TEST(FoldTextTest, FoldsEveryRuleInItsOrder) {
  struct Case {
    std::u32string_view score, folded;
  };
  const Case cases[] = {
      {U"どれみ", U"C~D~E"},
      {U"ドレミ", U"C~D~E"},
      {U"dEr", U"~D~EH"},
      {U"ふぁそらし", U"FGAB"},
      {U"ファ", U"F"},
      {U"ァ", U""},  // folds to ぁ, which is dropped
      {U"き キ 休 r R", U"HHHHH"},
      {U"ア ダ あ だ", U"上下上下"},
      {U"パート", U"ぱ+と"},
      {U"ヴヵヶ", U"ヴヵヶ"},  // outside the folded katakana
      {U"ム ン", U"むん"},
      {U"０１２３４５６７８９", U"0123456789"},
      {U"＃！♭＋ー＝", U"#!!++="},
      {U"＊：「」Ｓｓs", U"*::]SSS"},
      {U"Ａｍ", U"Ａｍ"},  // full-width letters stay
      {U"ｄ", U"ｄ"},
      {U"こーらす", U"こ+Aす"},
      {U"ここから読まない", U"ここかA読まない"},
      {U"ど（れ）み", U"C)~E"},
      {U"ど(れ)み", U"C)~E"},
      {U"ど)み", U"C)~E"},
      {U"ど（れ（み）ふ", U"C)F"},
      {U"（れ\U0001F3B5み", U""},
      {U"ど\U0001F3B5れ", U"C\U0001F3B5~D"},
      {U"a\tb", U"A\tB"},
      {U"\uFFFD", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.score));
    EXPECT_EQ(Utf8(FoldText(c.score)), Utf8(c.folded));
  }
}

// The table the reader folds with, against the rules it is made from, for
// every character of the Basic Multilingual Plane: the rule's character,
// "~" before "D" and "E", nothing for a dropped character or an opening
// comment mark.
TEST(FoldTextTest, TableAgreesWithTheRulesForEveryCharacter) {
  for (char32_t c = 0; c < 0x10000; ++c) {
    const char32_t rule = FoldRules(c);
    std::u32string expected;
    if (rule == U'D' || rule == U'E') expected = U"~";
    if (rule != kDropped && rule != U'(') expected.push_back(rule);
    const std::u32string folded = FoldText(std::u32string(1, c));
    if (folded != expected) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c)
                    << " folds to " << Utf8(folded) << ", not "
                    << Utf8(expected);
      return;
    }
  }
}

struct Read {
  PartTable parts;
  int track_count;
};

Read ReadText(std::u32string text) {
  Read read;
  read.track_count = ReadScore(text, read.parts);
  return read;
}

TEST(ReadScoreTest, DistributesLinesOverParts) {
  struct Case {
    const char* name;
    std::u32string score;
    std::vector<std::pair<int, std::u32string>> slots;  // every non-empty slot
    int track_count;
  };
  const Case cases[] = {
      {"empty file", U"", {}, 0},
      {"lines before any switch go to part 1", U"どれ\nみ", {{1, U"C~D~E"}}, 1},
      {"lines join without separator", U"ど\n4", {{1, U"C4"}}, 1},
      {"crlf and cr line ends", U"ど\r\nれ\rみ\r\n", {{1, U"C~D~E"}}, 1},
      {"part switch", U"ぱーと3\nど", {{3, U"C"}}, 1},
      {"katakana and blanks in switch", U"パート３\nど\nぱーと 5\nれ",
       {{3, U"C"}, {5, U"~D"}}, 2},
      {"text after the number is dropped", U"ぱーと３どれみ\nふぁ", {{3, U"F"}}, 1},
      {"only four characters are read", U"ぱーと00016\nど", {{1, U"C"}}, 1},
      {"no number, 0 and 17 go to slot 0",
       U"ぱーと\nど\nぱーと0\nれ\nぱーと17\nみ", {{0, U"C~D~E"}}, 0},
      {"negative keeps the part", U"ぱーと2\nど\nぱーと-3\nれ", {{2, U"C~D"}}, 1},
      {"16.5 is above 16", U"ぱーと16.5\nど", {{0, U"C"}}, 0},
      {"fraction to nearest, half to even", U"ぱーと2.5\nど\nぱーと3.5\nれ",
       {{2, U"C"}, {4, U"~D"}}, 2},
      {"parts 1, 3 and 20", U"ど\nぱーと3\nれ\nぱーと20\nみ",
       {{0, U"~E"}, {1, U"C"}, {3, U"~D"}}, 2},
      {"skip region", U"ど\nここから読まない\nぱーと5\nれ\nここまで\nみ",
       {{1, U"C~E"}}, 1},
      {"ここまで outside a region is dropped", U"ここまでど\nれ", {{1, U"~D"}}, 1},
      {"comment runs over lines", U"ど（ここは\nぱーと5\n読まない）れ",
       {{1, U"C)~D"}}, 1},
      {"unclosed comment hides the rest", U"ど（\nぱーと5\nここまで\nれ",
       {{1, U"C"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadText(c.score);
    PartTable expected;
    for (const auto& [slot, text] : c.slots) expected[slot] = text;
    for (int slot = 0; slot < kSlotCount; ++slot)
      EXPECT_EQ(Utf8(read.parts[slot]), Utf8(expected[slot])) << "slot " << slot;
    EXPECT_EQ(read.track_count, c.track_count);
  }
}

TEST(ReadScoreTest, SkipRegionStartsOnTheFoldedMarker) {
  // The marker is recognised in any spelling that folds alike.
  const Read read = ReadText(U"ココカラ読まない\nど\nココマデ\nれ");
  EXPECT_EQ(Utf8(read.parts[1]), Utf8(U"~D"));
}

std::vector<std::u32string> Lines(std::u32string_view text) {
  std::vector<std::u32string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) lines.emplace_back(NextLine(text, &pos));
  return lines;
}

// The file's bytes read as they are decoded give the parts that its whole
// decoded text gives: in every encoding, whatever line ends fall between
// two of the decoder's pieces, and for a Shift-JIS file that starts like
// UTF-8 (its text starts again when the first kana shows what it is).
TEST(ReadScoreTest, BytesReadAsTheyAreDecodedGiveTheSameParts) {
  std::string score = "tempo\n";  // ASCII first, in every encoding
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int n = 0; n < 700; ++n) {
    if (n % 97 == 0) score += "ぱーと" + std::to_string(1 + n % 5) + ends[n % 3];
    if (n % 131 == 0) score += "ど（れ";  // a comment over two lines
    std::string line(static_cast<std::size_t>(n % 300), 'c');
    line += n % 2 ? "どれみ亜" : "み";
    if (n % 131 == 0) line += "）";
    score += line + ends[(n / 3) % 3];
  }
  // The few characters above in code page 932; 亜 only through the table.
  const std::map<std::string, std::string> cp932 = {
      {"ど", "\x82\xC7"}, {"れ", "\x82\xEA"}, {"み", "\x82\xDD"},
      {"ぱ", "\x82\xCF"}, {"ー", "\x81\x5B"}, {"と", "\x82\xC6"},
      {"（", "\x81\x69"}, {"）", "\x81\x6A"}, {"亜", "\x88\x9F"}};
  std::string shift_jis;
  for (std::size_t i = 0; i < score.size();) {
    const std::size_t length = static_cast<unsigned char>(score[i]) < 0x80 ? 1 : 3;
    const std::string c = score.substr(i, length);
    shift_jis += length == 1 ? c : cp932.at(c);
    i += length;
  }
  std::vector<char16_t> pairs(65536, 0);
  pairs[0x88 * 256 + 0x9F] = u'亜';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8", score},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + score},
      {"Shift-JIS", shift_jis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cp932TableConverter converter(pairs.data());
    PartTable whole;
    const int tracks = ReadScore(DecodeScore(c.bytes, converter).text, whole);
    PartTable read;
    EXPECT_EQ(ReadScoreBytes(c.bytes, converter, read), tracks);
    EXPECT_GT(tracks, 3);
    for (int slot = 0; slot < kSlotCount; ++slot)
      EXPECT_EQ(Utf8(read[slot]), Utf8(whole[slot])) << "part " << slot;
  }
}

TEST(NextLineTest, SplitsLinesAtEveryKindOfLineEnd) {
  const std::vector<std::u32string> expected = {U"a", U"b", U"c", U"d", U"", U"e"};
  EXPECT_EQ(Lines(U"a\r\nb\nc\rd\r\n\r\ne"), expected);
  EXPECT_EQ(Lines(U"a\n"), std::vector<std::u32string>{U"a"});
  // A CR at the very end of a view whose next character is LF in memory.
  const std::u32string longer = U"a\r\n";
  EXPECT_EQ(Lines(std::u32string_view(longer).substr(0, 2)),
            std::vector<std::u32string>{U"a"});
}

TEST(NextLineTest, FindsLineEndsAtEveryPositionInLongerLines) {
  // The scan looks at four characters at a time, and treats every
  // character up to CR as a possible line end.
  const std::u32string_view ends[] = {U"\n", U"\r", U"\r\n"};
  for (std::size_t length = 0; length < 10; ++length) {
    for (std::u32string_view end : ends) {
      std::u32string first(length, U'ど');
      if (length > 2) first[length / 2] = U'\0';
      if (length > 3) first[1] = U'\t';
      const std::u32string second = Repeat(U"れ", length + 3);
      SCOPED_TRACE(Utf8(first) + " length " + std::to_string(length));
      EXPECT_EQ(Lines(first + std::u32string(end) + second),
                (std::vector<std::u32string>{first, second}));
    }
  }
}

}  // namespace
}  // namespace gakufu

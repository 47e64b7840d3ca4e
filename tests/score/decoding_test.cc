// Decoding a score file: the encoding chosen from the bytes, and the
// characters that stand for bytes that could not be read, decided once.
#include "score/decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

// A host whose table knows one pair: 0x88 0x9F, 亜.
class OnePairTable {
 public:
  OnePairTable() : pairs_(65536, 0) { pairs_[0x88 * 256 + 0x9F] = u'亜'; }
  Cp932TableConverter converter() const { return Cp932TableConverter(pairs_.data()); }

 private:
  std::vector<char16_t> pairs_;
};

TEST(DecodingTest, EncodingAndUndecodableBytes) {
  const struct {
    const char* what;
    std::string bytes;
    std::u32string text;
    ScoreEncoding encoding;
    std::vector<std::size_t> undecodable;
  } cases[] = {
      {"UTF-8 with a mark and a bad byte", "\xEF\xBB\xBF" "ど\xFFれ", U"ど\uFFFDれ",
       ScoreEncoding::kUtf8, {1}},
      // A U+FFFD that the file holds is a character, not a bad byte.
      {"valid UTF-8 holding U+FFFD", "ど\xEF\xBF\xBDれ", U"ど\uFFFDれ",
       ScoreEncoding::kUtf8, {}},
      {"UTF-16 with a lone surrogate and an odd byte",
       std::string("\xFF\xFE" "A\0\x00\xD8" "B\0\x01", 9), U"A\uFFFDB\uFFFD",
       ScoreEncoding::kUtf16LittleEndian, {1, 3}},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0A", 4), U"A",
       ScoreEncoding::kUtf16BigEndian, {}},
      {"Shift-JIS: kana, a table pair, a stray lead and an unassigned byte",
       "\x82\xC7\x88\x9F\x88 \x80", U"ど亜\uFFFD \uFFFD", ScoreEncoding::kCp932,
       {2, 4}},
      {"ASCII alone", "abc", U"abc", ScoreEncoding::kCp932, {}},
  };
  const OnePairTable table;
  for (const auto& c : cases) {
    Cp932TableConverter converter = table.converter();
    const DecodedScore score = DecodeScore(c.bytes, converter);
    EXPECT_EQ(Utf8(score.text), Utf8(c.text)) << c.what;
    EXPECT_EQ(score.encoding, c.encoding) << c.what;
    EXPECT_EQ(score.undecodable, c.undecodable) << c.what;
  }
}

// 10,000 undecodable bytes in runs of ten between notes: one finding for
// each run, spanning it.
TEST(DecodingTest, EachRunOfUndecodableBytesIsOneFinding) {
  std::string bytes;
  for (int run = 0; run < 1000; ++run)
    bytes += "\x82\xC7" + std::string(10, '\x80');
  const OnePairTable table;
  Cp932TableConverter converter = table.converter();
  const DecodedScore score = DecodeScore(bytes, converter);
  ASSERT_EQ(score.undecodable.size(), 10000u);
  const CheckResult result = CheckScore(score.text, {}, score.undecodable);
  std::vector<const Finding*> runs;
  for (const Finding& f : result.findings)
    if (f.kind == "undecodable_bytes") runs.push_back(&f);
  ASSERT_EQ(runs.size(), 1000u);
  EXPECT_EQ(runs[0]->at->column, 2);
  EXPECT_EQ(runs[0]->end->column, 12);
  EXPECT_EQ(runs[999]->at->column, 999 * 11 + 2);
}

}  // namespace
}  // namespace gakufu

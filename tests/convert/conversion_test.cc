// Hostile scores through every stage: each run must end, stay within the
// part length limit and give a sound MIDI file.
#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "score/score_reader.h"
#include "support/smf_check.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

ConversionResult Convert(std::u32string score, bool rewrite = true,
                         std::size_t max_part_length = kMaxPartLength) {
  PartTable parts;
  const int track_count = ReadScore(score, parts);
  ConversionResult result = ConvertParts(
      std::move(parts),
      {.rewrite_names = rewrite, .expansion_budget = max_part_length});
  EXPECT_EQ(result.track_count, track_count);
  return result;
}

std::size_t CountBytes(std::string_view midi, std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = midi.find(bytes); at != std::string_view::npos;
       at = midi.find(bytes, at + 1))
    ++count;
  return count;
}

// A phrase that records its own recall doubles at every recall; the run
// stops the part at the limit, says which part, and still writes a file.
TEST(ConversionTest, RunawayPhraseStopsAtTheLimit) {
  const ConversionResult result =
      Convert(U"ぱーと2\n＊２「あ＊」＊２「２：同」\nど4\n");
  EXPECT_EQ(CheckSmf(result.midi), "");
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_NE(result.notices[0].find("ぱーと2 "), std::string::npos);
}

TEST(ConversionTest, HostileScoresGiveSoundFiles) {
  const std::u32string ties = U"ど1" + Repeat(U"+1", 47);
  struct Case {
    const char* name;
    std::u32string score;
    bool rewrite;
  };
  const Case cases[] = {
      {"forty chord notes in a row", U"ぱーと1\n" + Repeat(U"ど0", 40) + U"ど4", true},
      {"ten thousand chord notes", U"ぱーと1\n" + Repeat(U"ど0そ4+8 0", 5000) + U"れ", true},
      {"a thousand commands between two notes",
       U"ぱーと1\nど4" + Repeat(U"音量100てんぽ90楽器5ぱん3間", 1000) + U"ど4", true},
      {"a delta above 16383 ticks", U"ぱーと1\n" + ties, true},
      {"a start marker inside a long tied note",
       U"ぱーと1\n" + ties + U"\nぱーと2\n" + Repeat(U"ど1", 40) + U"Ｓど", true},
      {"a start marker behind a thousand whole notes",
       U"ぱーと1\n" + Repeat(U"ど1", 1000) + U"Ｓ\nぱーと3\n長1" + Repeat(U"ど+", 2000), true},
      {"the rhythm word many times",
       U"ぱーと3\n" + Repeat(U"ばす4りずむすね8", 2000), true},
      {"drum names in part 10 and the rhythm word",
       U"ぱーと10\n" + Repeat(U"くらし0ばす8りずむ", 2000), true},
      {"the stock pattern many times", U"ぱーと4\n" + Repeat(U"仮", 3000), true},
      {"names left as written",
       U"ぱーと10\n" + Repeat(U"かべる4ぴあのＣｍ7仮", 1000), false},
      {"chord symbols many times", U"ぱーと1\n" + Repeat(U"Ｃｍ7Ｇ7", 3000), true},
      {"many recalls", U"ぱーと1\n＊1「どれ」" + Repeat(U"＊1「同」", 200), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConversionResult result = Convert(c.score, c.rewrite);
    EXPECT_EQ(CheckSmf(result.midi), "");
    EXPECT_TRUE(result.notices.empty());
  }
}

TEST(ConversionTest, ChordNotesAllSoundAndAllEnd) {
  const ConversionResult result = Convert(U"ぱーと1\n" + Repeat(U"ど0", 40) + U"ど4");
  ASSERT_EQ(CheckSmf(result.midi), "");
  // Key 60 (3C) at the initial velocity, and its note-off.
  EXPECT_EQ(CountBytes(result.midi, "\x90\x3C\x6B"), 41u);
  EXPECT_EQ(CountBytes(result.midi, "\x80\x3C\x7F"), 41u);
}

TEST(ConversionTest, LongDeltaTakesThreeBytes) {
  // 48 tied whole notes: 18432 ticks, of which 92 percent sound: 16957,
  // written 81 84 3D before the note-off.
  const ConversionResult result = Convert(U"ぱーと1\nど1" + Repeat(U"+1", 47));
  ASSERT_EQ(CheckSmf(result.midi), "");
  EXPECT_EQ(CountBytes(result.midi, "\x81\x84\x3D\x80\x3C\x7F"), 1u);
}

// The stock drum pattern is 127 characters; enough of them pass the limit.
TEST(ConversionTest, StockPatternStopsAtTheLimit) {
  const ConversionResult result =
      Convert(U"ぱーと5\n" + Repeat(U"仮", 1000), true, std::size_t{1} << 16);
  EXPECT_EQ(CheckSmf(result.midi), "");
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_NE(result.notices[0].find("ぱーと5 "), std::string::npos);
}

}  // namespace
}  // namespace gakufu

// Hostile scores through every stage: each run must end, stay within the
// expansion budget and the output bound, and give a sound MIDI file.
#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "score/score_reader.h"
#include "support/smf_check.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

ConversionResult Convert(std::u32string score,
                         const ConversionOptions& options = {}) {
  PartTable parts;
  const int track_count = ReadScore(score, parts);
  ConversionResult result = ConvertParts(std::move(parts), options);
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

// The data of each track chunk of a sound file.
std::vector<std::string_view> TrackData(std::string_view midi) {
  std::vector<std::string_view> tracks;
  for (std::size_t pos = 14; pos + 8 <= midi.size();) {
    std::size_t length = 0;
    for (int i = 4; i < 8; ++i)
      length = length << 8 | static_cast<std::uint8_t>(midi[pos + i]);
    tracks.push_back(midi.substr(pos + 8, length));
    pos += 8 + length;
  }
  return tracks;
}

// A phrase that records its own recall doubles at every recall; the run
// stops the part at the budget, says which part, and still writes a file.
TEST(ConversionTest, RunawayPhraseStopsAtTheBudget) {
  const ConversionResult result =
      Convert(U"ぱーと2\n＊２「あ＊」＊２「２：同」\nど4\n");
  EXPECT_EQ(CheckSmf(result.midi), "");
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_NE(result.notices[0].find("ぱーと2 "), std::string::npos);
}

// Under a kilobyte, a self-recalling phrase in each of the sixteen parts:
// the first takes the whole default budget, the others none of it.
TEST(ConversionTest, RunawaysInEveryPartShareTheDefaultBudget) {
  std::u32string score;
  for (int slot = 1; slot <= 16; ++slot) {
    const std::string number = std::to_string(slot);
    score += Joined({U"ぱーと", std::u32string(number.begin(), number.end()),
                     U"\n＊２「あ＊」＊２「２：同」\n"});
  }
  const ConversionResult result = Convert(score);
  EXPECT_EQ(CheckSmf(result.midi), "");
  ASSERT_EQ(result.notices.size(), 16u);
  EXPECT_EQ(result.notices[15],
            "ぱーと16 はフレーズの呼び出しで楽譜が長くなりすぎたため、"
            "そこから先の呼び出しを省きました。");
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
    const ConversionResult result =
        Convert(c.score, {.rewrite_names = c.rewrite});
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

// The stock drum pattern is 127 characters; enough of them pass the budget.
TEST(ConversionTest, StockPatternStopsAtTheBudget) {
  const ConversionResult result =
      Convert(U"ぱーと5\n" + Repeat(U"仮", 1000),
              {.expansion_budget = std::size_t{1} << 16});
  EXPECT_EQ(CheckSmf(result.midi), "");
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_NE(result.notices[0].find("ぱーと5 "), std::string::npos);
}

// Growth in one part leaves less for the next, whichever stage grows it;
// every part that a stage stopped is named once.
TEST(ConversionTest, AllPartsShareTheBudget) {
  constexpr std::size_t kBudget = std::size_t{1} << 16;
  // 300 stock patterns add 37800 characters, within the budget alone.
  const std::u32string patterns = Repeat(U"仮", 300);
  const std::u32string runaway = U"＊２「あ＊」＊２「２：同」";
  struct Case {
    const char* name;
    std::u32string score;
    std::vector<std::string> cut_parts;
  };
  const Case cases[] = {
      {"patterns in one part", U"ぱーと1\n" + patterns, {}},
      {"patterns in two parts",
       U"ぱーと1\n" + patterns + U"\nぱーと2\n" + patterns, {"ぱーと2 は楽器名"}},
      {"a runaway recall after patterns",
       U"ぱーと3\n" + patterns + U"\nぱーと4\n" + runaway, {"ぱーと4 はフレーズ"}},
      {"drum names after patterns",
       U"ぱーと1\n" + patterns + patterns + U"\nぱーと10\n" + Repeat(U"上ばぼん", 100),
       {"ぱーと1 は楽器名", "ぱーと10 は打楽器名"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConversionResult result =
        Convert(c.score, {.expansion_budget = kBudget});
    EXPECT_EQ(CheckSmf(result.midi), "");
    ASSERT_EQ(result.notices.size(), c.cut_parts.size());
    for (std::size_t i = 0; i < c.cut_parts.size(); ++i)
      EXPECT_TRUE(result.notices[i].starts_with(c.cut_parts[i])) << result.notices[i];
  }
}

// Every bound gives a sound file within it (or the header and empty
// chunks, when it is below them): the cut track is the start of the whole
// one, cut between two events, and the tracks after it are empty.
TEST(ConversionTest, OutputStopsAtTheBound) {
  const std::u32string score =
      U"ぱーと1\n" + Repeat(U"どれ4み0そ0ど8てんぽ90", 200) + U"\nぱーと2\nど\nぱーと5\nれ";
  const ConversionResult whole = Convert(score);
  const std::vector<std::string_view> whole_tracks = TrackData(whole.midi);
  ASSERT_EQ(whole_tracks.size(), 3u);
  constexpr std::size_t kEmptyFile = 14 + 3 * 16;
  for (std::size_t bound = 0; bound < whole.midi.size() + 8; bound += 37) {
    SCOPED_TRACE(bound);
    const ConversionResult result = Convert(score, {.max_output_bytes = bound});
    ASSERT_EQ(CheckSmf(result.midi), "");
    EXPECT_LE(result.midi.size(), std::max(bound, kEmptyFile));
    const std::vector<std::string_view> tracks = TrackData(result.midi);
    ASSERT_EQ(tracks.size(), 3u);
    std::size_t cut = 0;
    while (cut < tracks.size() && tracks[cut] == whole_tracks[cut]) ++cut;
    if (cut == tracks.size()) {
      EXPECT_TRUE(result.notices.empty());
      continue;
    }
    // A cut keeps the closing events; the tracks after it have no others.
    const std::string_view closing = whole_tracks[cut].substr(whole_tracks[cut].size() - 7);
    EXPECT_TRUE(tracks[cut].ends_with(closing));
    EXPECT_TRUE(whole_tracks[cut].starts_with(tracks[cut].substr(0, tracks[cut].size() - 7)));
    for (std::size_t later = cut + 1; later < tracks.size(); ++later)
      EXPECT_EQ(tracks[later], std::string(1, '\0') + std::string(closing));
    ASSERT_EQ(result.notices.size(), 1u);
    const char* const slots[] = {"1", "2", "5"};
    EXPECT_EQ(result.notices[0],
              std::string("ぱーと") + slots[cut] +
                  " の途中で演奏ファイルが大きくなりすぎたため、そこから先" +
                  (cut < 2 ? "と後のぱーと" : "") + "は書き出していません。");
  }
}

TEST(ConversionTest, LastPartCutNamesNoLaterPart) {
  const ConversionResult result =
      Convert(U"ぱーと1\nど\nぱーと2\n" + Repeat(U"ど", 5000),
              {.max_output_bytes = 20000});
  EXPECT_EQ(CheckSmf(result.midi), "");
  EXPECT_LE(result.midi.size(), 20000u);
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_EQ(result.notices[0],
            "ぱーと2 の途中で演奏ファイルが大きくなりすぎたため、"
            "そこから先は書き出していません。");
}

}  // namespace
}  // namespace gakufu

// The words the help lists: each instrument and drum name, written in a
// score as the list spells it, converts to the program or key it names.
#include "convert/words.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "check/check.h"
#include "score/decoding.h"

namespace gakufu {
namespace {

std::u32string Text(const std::string& utf8) { return DecodeUtf8(utf8); }

TEST(WordsTest, EveryListedNameConvertsToWhatItSays) {
  const std::string json = NotationWordsJson();
  const std::regex drum(R"re(\{"name":"([^"]+)","key":(\d+)(,"without_rewriting":true)?\})re");
  int drums = 0;
  for (std::sregex_iterator it(json.begin(), json.end(), drum), end; it != end; ++it) {
    ConversionOptions options;
    options.rewrite_names = !(*it)[3].matched;
    const CheckResult result = CheckScore(Text("ぱーと10\n" + (*it)[1].str() + "4"), options);
    ASSERT_EQ(result.notes.size(), 1u) << (*it)[1];
    EXPECT_EQ(result.notes[0].key, std::stoi((*it)[2])) << (*it)[1];
    ++drums;
  }
  EXPECT_EQ(drums, 47);
  // The one that an instrument name takes, as a beginner would meet it.
  EXPECT_NE(json.find("{\"name\":\"かべる\",\"key\":56,\"without_rewriting\":true}"), std::string::npos);
  const std::regex instrument(R"re(\{"name":"([^"]+)","program":(\d+)\})re");
  int instruments = 0;
  for (std::sregex_iterator it(json.begin(), json.end(), instrument), end; it != end; ++it) {
    const CheckResult result = CheckScore(Text((*it)[1].str() + "ど"));
    ASSERT_EQ(result.tracks.size(), 1u);
    EXPECT_EQ(result.tracks[0].programs, std::vector<int>{std::stoi((*it)[2])}) << (*it)[1];
    ++instruments;
  }
  EXPECT_GT(instruments, 60);
  // Chords as written (the flat as ♭), and the commands with their values.
  EXPECT_NE(json.find("\"Ｂ♭ｍ7\""), std::string::npos);
  EXPECT_NE(json.find("{\"word\":\"てんぽ\",\"range\":\"40〜320\","), std::string::npos);
}

}  // namespace
}  // namespace gakufu

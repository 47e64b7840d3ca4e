// The check's hints: a beginner's slips found where they stand, and
// nothing said of scores a teacher would write.
#include "check/hints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/music_words.h"
#include "convert/conversion.h"
#include "platform/text_decoding.h"
#include "support/files.h"

namespace gakufu {
namespace {

// Each hint as "kind@line:column-line:column".
std::vector<std::string> Hints(std::u32string_view score) {
  std::vector<std::string> hints;
  for (const Finding& hint : CheckScore(score).hints) {
    std::string text = hint.kind + "@" + std::to_string(hint.at->line) + ":" +
                       std::to_string(hint.at->column);
    if (hint.end) text += "-" + std::to_string(hint.end->line) + ":" +
                          std::to_string(hint.end->column);
    hints.push_back(text);
  }
  return hints;
}

std::string Messages(std::u32string_view score) {
  std::string text;
  for (const Finding& hint : CheckScore(score).hints) text += hint.message + "\n";
  return text;
}

TEST(HintsTest, BeginnersSlipsAreFoundWhereTheyStand) {
  struct Case {
    std::u32string_view score;
    std::vector<std::string> hints;
  };
  const Case cases[] = {
      // 休み: the み sounds.
      {U"ど4休み4ど4", {"rest_word@1:3-1:5"}},
      {U"ど4やすみ4", {"rest_word@1:3-1:6"}},
      // ふあ4: an octave up, its length lost; before a note it is meant.
      {U"ふあ4そ4", {"fa_spelling@1:1-1:4"}},
      {U"ふあど4", {}},
      {U"ふい4そ4", {"fa_spelling@1:1-1:3"}},
      // Signs the conversion passes over.
      {U"ど4－4", {"tie_mark@1:3-1:5"}},
      {U"ど4～4", {"tie_mark@1:3-1:5"}},
      {U"ど.4", {"dotted_note@1:2-1:3"}},
      {U"ど4.", {"dotted_note@1:3-1:4"}},
      {U"ど4#", {"accidental_place@1:3-1:4"}},
      {U"ど♯4", {"accidental_place@1:2-1:3"}},
      {U"ど4｜れ4", {"bar_line_mark@1:3-1:4"}},
      {U"ど44", {"stray_number@1:3-1:4"}},
      {U"強4ど4", {"stray_number@1:2-1:3"}},
      // A tie after a bar line, or after nothing.
      {U"ら4|ー4", {"stray_tie@1:4-1:6"}},
      // Command words one character off, a part line among them.
      {U"てんぼ120ど4", {"misspelt_word@1:1-1:7"}},
      {U"ぱあと2\nど4", {"misspelt_word@1:1-1:5"}},
      {U"ばーと2\nど4", {"misspelt_word@1:1-1:5"}},
      // Chords whose notes end apart, said once at the chord.
      {U"ど20み20そ1", {"chord_lengths@1:1-1:9"}},
      {U"ど0み0そ4", {"chord_lengths@1:1-1:7"}},
      // A part whose volume is 0 throughout.
      {U"音量0 ど4れ4", {"silent_part@1:5-1:6"}},
      // Notes the instrument cannot play, one hint for a stretch of them.
      {U"りこーだー ど4れ4み4 あど4", {"instrument_range@1:7-1:13"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hints(c.score), c.hints) << EncodeUtf8(c.score);
  }
}

TEST(HintsTest, MessagesSpeakInNoteValuesAndBeats) {
  EXPECT_EQ(Messages(U"ど4れ4み4ふぁ4|そ4ら4し4|ど4れ4み4ふぁ4|"),
            "この小節は 3 拍です。前後の小節は 4 拍です。\n");
  EXPECT_EQ(Messages(U"ど4れ4み4ふぁ4|そ4ら4し4ど8|ど4れ4み4ふぁ4|"),
            "この小節は 3 拍半です。前後の小節は 4 拍です。\n");
  EXPECT_EQ(Messages(U"ど20み20そ1"),
            "この和音は、音の長さがそろっていません（ド4 2分音符、ミ4 2分音符、ソ4 "
            "全音符）。先に終わる音があります。\n");
  EXPECT_EQ(Messages(U"りこーだー ど4れ4"),
            "ここの 2 個の音はソプラノリコーダーには低すぎます（出る音は ド5〜レ7）。\n");
  EXPECT_EQ(Messages(U"（あると）りこーだー ど4"),
            "この音はアルトリコーダーには低すぎます（出る音は ファ4〜ソ6）。\n");
  EXPECT_EQ(Messages(U"ど.4"),
            "「.」は読まれません。付点は長さの後に「5」をつけて書きます（ここなら「ど45」）。\n");
}

TEST(HintsTest, BarsDifferingFromTheirNeighbours) {
  // A pickup, and the closing bar that makes up for it, are not hinted;
  // nor is a change of meter, where no bar stands between two of one length.
  EXPECT_EQ(Hints(U"そ4|ど2み4|そ2み4|れ2ど4|ど2|"), std::vector<std::string>{});
  EXPECT_EQ(Hints(U"ど2み4|そ2み4|れ2ど4|ど1|れ1|み1|"), std::vector<std::string>{});
  // An overfull bar among full ones, and an overfull first bar.
  EXPECT_EQ(Hints(U"ど1|ど1ど4|ど1|"), std::vector<std::string>{"bar_length@1:4-1:9"});
  EXPECT_EQ(Hints(U"ど1ど4|ど1|ど1|"), std::vector<std::string>{"bar_length@1:1-1:6"});
  // A short closing bar of a piece without a pickup.
  EXPECT_EQ(Hints(U"ど1|ど1|ど2"), std::vector<std::string>{"bar_length@1:7-1:9"});
}

TEST(HintsTest, APartThatEndsEarly) {
  // A round: the second voice starts two bars later and ends later, as it
  // should.
  const std::u32string song = U"ど4れ4み4ふぁ4|み4れ4ど2|み4ふぁ4そ4ら4|そ4ふぁ4み2|";
  EXPECT_EQ(Hints(U"ぱーと1\n" + song + U"\nぱーと2\n休1|休1|" + song),
            std::vector<std::string>{});
  // Half of it pasted: the second voice stops two bars short.
  EXPECT_EQ(Messages(U"ぱーと1\n" + song + song + U"\nぱーと2\n" + song),
            "このパートはここで終わりますが、ほかのパートはあと 4 小節つづきます。\n");
}

TEST(HintsTest, NothingIsHintedInScoresWrittenAsMeant) {
  const std::u32string_view songs[] = {
      // かえるのうた as a round of two parts.
      U"ぱーと1\nてんぽ120 ぴあの\nど4れ4み4ふぁ4|み4れ4ど2|み4ふぁ4そ4ら4|そ4ふぁ4み2|"
      U"ど2ど2|ど2ど2|ど8ど8れ8れ8み8み8ふぁ8ふぁ8|み4れ4ど2|\n"
      U"ぱーと2\nふるーと\n休1|休1|あど4れ4み4ふぁ4|み4れ4ど2|み4ふぁ4そ4ら4|そ4ふぁ4み2|"
      U"ど2ど2|ど2ど2|ど8ど8れ8れ8み8み8ふぁ8ふぁ8|み4れ4ど2|",
      // A waltz with a pickup, chords held under it.
      U"（ワルツ）\nぱーと1\nてんぽ150\nそ4|ど2み4|そ2み4|れ2ど4|ど2|\n"
      U"ぱーと2\nだ\n休4|ど250み250そ25|ど250み250そ25|し250れ250そ25|ど2|",
      // Dotted notes, triplets, ties across beats, octave jumps.
      U"長4 ど5れ8み4ふぁ4|そ2ー4ら4|ど3れ3み3ふぁ2そ4|あど1|だし2ら2|",
      // Recorder within its range, a bass in its own.
      U"ぱーと1\nりこーだー あ\nど4れ4み4ふぁ4|そ1|\nぱーと2\nうっどべーす だだ\nど1|そ1|",
      // Chord names and a drum part of the same length.
      U"ぱーと1\nＣ2Ａｍ2|Ｆ2Ｇ7 2|\nぱーと10\nばす4すね4ばす4すね4|ばす4すね4ばす4すね4|",
      // Phrases recalled.
      U"＊1「そ8ら8そ8ふぁ8み4ど4|」\n＊1「同」＊1「同」ど1|",
  };
  for (std::u32string_view song : songs)
    EXPECT_EQ(Hints(song), std::vector<std::string>{}) << EncodeUtf8(song);
  const std::filesystem::path root(GAKUFU_SOURCE_DIR);
  for (const auto& entry : std::filesystem::directory_iterator(root / "examples")) {
    const std::u32string score = DecodeScoreBytes(ReadFile(entry.path()));
    EXPECT_EQ(Hints(score), std::vector<std::string>{}) << entry.path();
  }
}

TEST(HintsTest, HintsLeaveTheFileAndTheVerdictAlone) {
  const std::u32string score = U"ど4休み4ふあ4そ4|ど20み20そ1";
  const CheckResult result = CheckScore(score);
  EXPECT_FALSE(result.hints.empty());
  EXPECT_TRUE(result.findings.empty());
  EXPECT_EQ(result.midi, ConvertScore(score).midi);
}

TEST(HintsTest, TheGuideExplainsEveryKindWithItsFix) {
  const std::string guide =
      ReadFile(std::filesystem::path(GAKUFU_SOURCE_DIR) / "data" / "QZ操作ガイド.txt");
  for (const HintKind& hint : kHintKinds) {
    EXPECT_NE(guide.find("・" + std::string(hint.title) + "：\n　　" + std::string(hint.fix)),
              std::string::npos)
        << hint.kind;
  }
}

TEST(MusicWordsTest, PitchesAndLengthsInAChildsWords) {
  EXPECT_EQ(PitchName(60), "ド4");
  EXPECT_EQ(PitchName(66), "ファ#4");
  EXPECT_EQ(PitchName(21), "ラ0");
  EXPECT_EQ(PitchName(0), "ド-1");
  EXPECT_EQ(NoteValueText(96), "4分音符");
  EXPECT_EQ(NoteValueText(144), "付点4分音符");
  EXPECT_EQ(NoteValueText(32), "3連符の8分音符");
  EXPECT_EQ(NoteValueText(480), "5 拍分");
  EXPECT_EQ(BeatsText(384), "4 拍");
  EXPECT_EQ(BeatsText(336), "3 拍半");
  EXPECT_EQ(BeatsText(48), "半拍");
  EXPECT_EQ(BeatsText(120), "1 と 4分の1 拍");
  EXPECT_EQ(BeatsText(128), "約 1.3 拍");
}

}  // namespace
}  // namespace gakufu

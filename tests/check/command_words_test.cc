// The command words' one table against what the conversion really does:
// the ends of each stated range are taken and the numbers just past them
// refused, and every text that names a word's values (the check's
// refusal, the words' JSON for the page's help and hover) is the row's.
#include "midi/command_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "check/check.h"
#include "convert/words.h"
#include "score/decoding.h"

namespace gakufu {
namespace {

// The findings of one part holding `command` then a note.
std::vector<Finding> FindingsOf(const std::string& command) {
  return CheckScore(DecodeUtf8("ぱーと1\n" + command + " ど4\n")).findings;
}

TEST(CommandWordsTest, RangesAreWhatTheConversionTakes) {
  struct Case {
    std::string text;
    bool taken;
  };
  // Each row's range ends, the numbers just past them, and the fractions
  // the range note speaks of. A number is read from the word's window
  // alone: "楽器127.5" reads 127.
  const Case cases[] = {
      {"てんぽ40", true},   {"てんぽ320", true},  {"てんぽ39.5", true},
      {"てんぽ39.1", true}, {"てんぽ39", false},  {"てんぽ321", false},
      {"楽器0", true},      {"楽器127", true},    {"楽器127.5", true},
      {"楽器128", false},   {"音量127", true},    {"音量128", false},
      {"残響7", true},      {"残響8", false},     {"ぱん0", true},
      {"ぱん8", false},     {"こーらす7", true},  {"こーらす8", false},
      {"幅0", true},        {"幅7", true},        {"幅8", false},
      {"調性0", true},      {"調性14", true},     {"調性13.5", false},
      {"調性15", false},    {"おく0", true},      {"おく9", true},
      {"おく10", false},
  };
  for (const Case& c : cases) {
    const std::vector<Finding> findings = FindingsOf(c.text);
    EXPECT_EQ(findings.empty(), c.taken) << c.text;
    // The row says the same of the number its window reads.
    for (const CommandWord& word : kCommandWords) {
      if (word.value == CommandValue::kNone || !c.text.starts_with(word.word))
        continue;
      const std::string window = c.text.substr(word.word.size(), word.window);
      EXPECT_EQ(AcceptsNumber(word, std::stod(window)), c.taken) << c.text;
    }
  }
}

TEST(CommandWordsTest, RefusalsQuoteTheRow) {
  for (const CommandWord& word : kCommandWords) {
    if (word.value == CommandValue::kNone) continue;
    // A number far above every range, as wide as the word's window.
    const std::string nines(std::min<std::size_t>(word.window, 4), '9');
    const std::vector<Finding> findings = FindingsOf(std::string(word.word) + nines);
    ASSERT_EQ(findings.size(), 1u) << word.word;
    const std::string& message = findings[0].message;
    EXPECT_NE(message.find("「" + std::string(word.word) + "」の値 " + nines + " は " +
                           std::string(word.range) + " の外"),
              std::string::npos)
        << message;
  }
  const std::vector<Finding> octave = FindingsOf("おく");
  ASSERT_EQ(octave.size(), 1u);
  EXPECT_EQ(octave[0].message, "「おく」の後に数字がないので、この命令は何もしません。");
}

TEST(CommandWordsTest, TheWordsJsonDescribesEveryRow) {
  const std::string json = NotationWordsJson();
  for (const CommandWord& word : kCommandWords) {
    std::string row = "{\"word\":\"" + std::string(word.word) + "\"";
    if (!word.range.empty()) row += ",\"range\":\"" + std::string(word.range) + "\"";
    if (!word.range_note.empty())
      row += ",\"range_note\":\"" + std::string(word.range_note) + "\"";
    if (!word.initial.empty()) row += ",\"initial\":\"" + std::string(word.initial) + "\"";
    row += ",\"meaning\":\"" + std::string(word.meaning) + "\"";
    row += ",\"example\":\"" + std::string(word.example) + "\"}";
    EXPECT_NE(json.find(row), std::string::npos) << row;
    // Every word has a meaning and an example to play, and the example
    // uses the word as the conversion reads it: no finding.
    EXPECT_FALSE(word.meaning.empty()) << word.word;
    EXPECT_TRUE(CheckScore(DecodeUtf8(std::string(word.example))).findings.empty())
        << word.example;
  }
}

}  // namespace
}  // namespace gakufu

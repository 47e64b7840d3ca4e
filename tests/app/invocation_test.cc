// The command line read once: each text a user or Explorer hands over, and
// the command, score and switches it comes to.
#include "app/invocation.h"

#include <gtest/gtest.h>

namespace gakufu {
namespace {

TEST(InvocationTest, CommandsScoresAndSwitches) {
  const struct {
    const char* text;
    Verb verb;
    const char* path;
    bool play;
    bool rewrite;
  } cases[] = {
      {"", Verb::kConvert, "", true, true},
      {"曲楽譜.txt", Verb::kConvert, "曲楽譜.txt", true, true},
      {"!曲楽譜.txt", Verb::kConvert, "曲楽譜.txt", false, true},
      {"#曲楽譜.txt", Verb::kConvert, "曲楽譜.txt", true, false},
      {"-曲楽譜.txt", Verb::kConvert, "曲楽譜.txt", false, false},
      // Windows leaves the quotes on; the switch goes inside them, and only
      // the first character is one.
      {"\"#C:\\曲\\春楽譜.txt\"", Verb::kConvert, "C:\\曲\\春楽譜.txt", true, false},
      {"!#曲楽譜.txt", Verb::kConvert, "#曲楽譜.txt", false, true},
      // cmd hands an unquoted path with blanks over as it was typed.
      {" C:\\My Music\\曲楽譜.txt", Verb::kConvert, " C:\\My Music\\曲楽譜.txt", true, true},
      {"--help", Verb::kHelp, "", true, true},
      {"-h", Verb::kHelp, "", true, true},
      {"--version", Verb::kVersion, "", true, true},
      // A longer word, a switch in front of a name and a quoted switch word
      // are scores.
      {"--helpme", Verb::kConvert, "-helpme", false, false},
      {"-h楽譜.txt", Verb::kConvert, "h楽譜.txt", false, false},
      {"\"-h\"", Verb::kConvert, "h", false, false},
      {"--check #曲楽譜.txt", Verb::kCheck, "曲楽譜.txt", true, false},
      {"--check   \"!曲楽譜.txt\"", Verb::kCheck, "曲楽譜.txt", false, true},
      {"--check", Verb::kCheck, "", true, true},
      {"--check-window -曲楽譜.txt", Verb::kCheckWindow, "曲楽譜.txt", false, false},
      {"--check-window", Verb::kCheckWindow, "", true, true},
      {"--check-windows a楽譜.txt", Verb::kConvert, "-check-windows a楽譜.txt", false, false},
      {"--musicxml 曲楽譜.txt", Verb::kMusicXml, "曲楽譜.txt", true, true},
      {"--musicxml", Verb::kMusicXml, "", true, true},
  };
  for (const auto& c : cases) {
    const Invocation invocation = ParseInvocation(c.text);
    EXPECT_EQ(invocation.verb, c.verb) << c.text;
    EXPECT_EQ(invocation.score.path, c.path) << c.text;
    EXPECT_EQ(invocation.score.play, c.play) << c.text;
    EXPECT_EQ(invocation.score.rewrite, c.rewrite) << c.text;
  }
}

TEST(InvocationTest, TheCheckSwitchesInEitherOrder) {
  const struct {
    const char* text;
    bool json;
    int start_line;  // 0: none
    bool bad_start;
    const char* path;
  } cases[] = {
      {"--check --json --start 3:5 曲楽譜.txt", true, 3, false, "曲楽譜.txt"},
      {"--check --start 3:5 --json 曲楽譜.txt", true, 3, false, "曲楽譜.txt"},
      {"--check --json 曲楽譜.txt", true, 0, false, "曲楽譜.txt"},
      // Each switch is read once: a second --json is the score's name,
      // its first "-" the switch.
      {"--check --json --json", true, 0, false, "-json"},
      {"--check --start 0:5 曲楽譜.txt", false, 0, true, ""},
      {"--check --start 3 曲楽譜.txt", false, 0, true, ""},
      {"--check --start", false, 0, true, ""},
      // Only the check reads them.
      {"--musicxml --json 曲楽譜.txt", false, 0, false, "-json 曲楽譜.txt"},
  };
  for (const auto& c : cases) {
    const Invocation invocation = ParseInvocation(c.text);
    EXPECT_EQ(invocation.json, c.json) << c.text;
    EXPECT_EQ(invocation.start ? invocation.start->line : 0, c.start_line) << c.text;
    EXPECT_EQ(invocation.bad_start, c.bad_start) << c.text;
    EXPECT_EQ(invocation.score.path, c.path) << c.text;
  }
}

TEST(InvocationTest, TheSheetsNamesUnderTheNotes) {
  const struct {
    const char* text;
    NoteNames names;
    bool bad;
    const char* path;
  } cases[] = {
      {"--musicxml --doremi 音名 曲楽譜.txt", NoteNames::kFixed, false, "曲楽譜.txt"},
      {"--musicxml --doremi 階名 曲楽譜.txt", NoteNames::kMovable, false, "曲楽譜.txt"},
      {"--musicxml 曲楽譜.txt", NoteNames::kNone, false, "曲楽譜.txt"},
      {"--musicxml --doremi ドレミ 曲楽譜.txt", NoteNames::kNone, true, ""},
      {"--musicxml --doremi", NoteNames::kNone, true, ""},
      // Only the sheet reads it.
      {"--check --doremi 音名 曲楽譜.txt", NoteNames::kNone, false, "-doremi 音名 曲楽譜.txt"},
  };
  for (const auto& c : cases) {
    const Invocation invocation = ParseInvocation(c.text);
    EXPECT_EQ(invocation.names, c.names) << c.text;
    EXPECT_EQ(invocation.bad_names, c.bad) << c.text;
    EXPECT_EQ(invocation.score.path, c.path) << c.text;
  }
}

}  // namespace
}  // namespace gakufu

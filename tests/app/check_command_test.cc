// The check command against fake files and a fake output: the report
// written as it is made, a full disk, a closed pipe and running out of
// memory, and the score's name shown safely in both forms of the report.
#include "app/check_command.h"

#include <algorithm>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/read_score.h"
#include "check/check.h"
#include "check/check_json.h"
#include "fakes/fake_services.h"

namespace gakufu {
namespace {

struct Outcome {
  int status;
  std::string err;
};

Outcome Check(FakeFileService& files, const std::string& argument_text,
              FakeOutput& out) {
  std::ostringstream err;
  const int status = RunCheckCommand(ParseInvocation(argument_text), "/home/u/", files, out, err);
  return {status, err.str()};
}

// Enough notes for a JSON report of many blocks.
std::string LongScore() {
  std::string score;
  for (int i = 0; i < 20000; ++i) score += "ど";
  return score + "わ\n";
}

TEST(CheckCommandTest, ReportIsWrittenInBlocksAsTheWholeWouldBe) {
  FakeFileService files;
  files.AddFile("曲楽譜.txt", LongScore());
  FakeOutput out;
  const Outcome run = Check(files, "--check --json 曲楽譜.txt", out);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(out.closed);
  EXPECT_GT(out.writes, 10);
  EXPECT_EQ(out.text,
            CheckResultJson(CheckScore(DecodeScoreBytes(LongScore())),
                            "曲楽譜.txt"));
}

TEST(CheckCommandTest, HintsComeAfterTheFindingsMarkedAsHints) {
  FakeFileService files;
  files.AddFile("曲楽譜.txt", "どわ ふあ4そ4\n");
  FakeOutput out;
  // The verdict is the findings': a hint alone leaves it 0.
  EXPECT_EQ(Check(files, "--check 曲楽譜.txt", out).status, 1);
  EXPECT_TRUE(out.text.starts_with(
      "曲楽譜.txt:1:2: 「わ」は音符でも命令でもないので読まれません。\n"
      "曲楽譜.txt:1:4: ヒント: 「ふあ」の大きい「あ」は"))
      << out.text;
  files.AddFile("良い楽譜.txt", "ふあ4そ4\n");
  FakeOutput clean;
  EXPECT_EQ(Check(files, "--check 良い楽譜.txt", clean).status, 0);
}

TEST(CheckCommandTest, OutputThatFails) {
  constexpr char kWriteFailed[] =
      "調べた結果を書き出せませんでした。ディスクの空き容量が足りません。\n";
  const struct {
    const char* name;
    const char* arguments;
    std::size_t fail_after;
    Cause failure;
    bool fail_at_close;
    int status;
    std::string err;
    int writes;  // -1: any number
  } cases[] = {
      {"full disk at once", "--check --json 曲楽譜.txt", 0, Cause::kDiskFull,
       false, 2, kWriteFailed, 1},
      // Nothing is written after the failed block.
      {"full disk part-way", "--check --json 曲楽譜.txt", 100000,
       Cause::kDiskFull, false, 2, kWriteFailed, 2},
      {"full disk told at the close", "--check 曲楽譜.txt", std::string::npos,
       Cause::kDiskFull, true, 2, kWriteFailed, -1},
      // A reader that has taken what it wanted (| head): quiet, and the
      // status still tells whether there were findings.
      {"closed pipe", "--check --json 曲楽譜.txt", 0, Cause::kReaderGone,
       false, 1, "", 1},
      {"closed pipe, no findings", "--check 良い楽譜.txt", 0,
       Cause::kReaderGone, false, 0, "", 1},
      {"closed pipe at the close", "--check 曲楽譜.txt", std::string::npos,
       Cause::kReaderGone, true, 1, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileService files;
    files.AddFile("曲楽譜.txt", LongScore());
    files.AddFile("良い楽譜.txt", "どれみ\n");
    FakeOutput out;
    out.fail_after = c.fail_after;
    out.failure = c.failure;
    out.fail_at_close = c.fail_at_close;
    const Outcome run = Check(files, c.arguments, out);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.writes >= 0) {
      EXPECT_EQ(out.writes, c.writes);
    }
  }
}

TEST(CheckCommandTest, ScoreThatKeepsChangingIsNotChecked) {
  FakeFileService files;
  files.AddFile("曲楽譜.txt", "どれみ\n");
  files.changing["曲楽譜.txt"] = 1000;  // for longer than any wait
  FakeOutput out;
  const Outcome run = Check(files, "--check 曲楽譜.txt", out);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "楽譜ファイル「曲楽譜.txt」を読み込めませんでした。読み込んでいる間に"
            "ファイルが書き換えられました。保存が終わってからもう一度試してください。\n");
  EXPECT_EQ(out.text, "");
}

// A score that cannot be read says why: what stands at a path given from
// the root is named (not looked for in the current folder), and a name
// that began with "-" says how to write such a name.
TEST(CheckCommandTest, AScoreThatCannotBeReadSaysWhy) {
  const struct {
    const char* name;
    const char* arguments;
    std::string err;
  } cases[] = {
      {"a folder given from the root", "--check /s/folder楽譜.txt",
       "楽譜ファイル「/s/folder楽譜.txt」を読み込めませんでした。"
       "同じ名前のフォルダがあります。\n"},
      {"a name beginning with the switch", "--check -x楽譜.txt",
       "楽譜ファイル「x楽譜.txt」を読み込めませんでした。ファイルかフォルダが"
       "見つかりません。先頭の「-」は指定として読みました。「-」で始まる名前の"
       "ファイルなら「./-x楽譜.txt」のように書いてください。\n"},
      {"a switch word that does not exist", "--check --jsn 曲楽譜.txt",
       "楽譜ファイル「-jsn 曲楽譜.txt」を読み込めませんでした。ファイルかフォルダが"
       "見つかりません。「--jsn」という指定はありません。「-」で始まる名前の"
       "ファイルなら「./--jsn 曲楽譜.txt」のように書いてください。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileService files;
    files.AddFolder("/s/folder楽譜.txt");
    files.AddFile("曲楽譜.txt", "どれみ\n");
    FakeOutput out;
    const Outcome run = Check(files, c.arguments, out);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(out.text, "");
  }
}

TEST(CheckCommandTest, RunningOutOfMemoryEndsWithAMessage) {
  FakeFileService files;
  files.AddFile("曲楽譜.txt", "どれみ\n");
  files.out_of_memory.insert("曲楽譜.txt");
  FakeOutput out;
  const Outcome run = Check(files, "--check --json 曲楽譜.txt", out);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "メモリが足りないため、楽譜ファイル「曲楽譜.txt」を調べられませんでした。\n");
  EXPECT_EQ(out.text, "");
}

// A name can hold any byte but "/" and NUL. The text report must not let
// it steer the terminal or start a line of its own; the JSON must stay
// UTF-8 (a Shift-JIS name's bytes become U+FFFD, as names are read).
TEST(CheckCommandTest, NamesShownSafely) {
  const struct {
    const char* name;
    std::string file;
    bool json;
    std::string report_starts;
  } cases[] = {
      {"escape sequence and a line feed", "a\x1b[2J\nx.txt:9:9: 楽譜.txt", false,
       "a\\x1B[2J\\x0Ax.txt:9:9: 楽譜.txt:1:2: 「わ」は"},
      {"a plain name is left as it is", "曲 (2)楽譜.txt", false,
       "曲 (2)楽譜.txt:1:2: 「わ」は"},
      {"Shift-JIS name in JSON", "\x8b\xc8楽譜.txt", true,
       "{\"file\":\"\xef\xbf\xbd\xef\xbf\xbd楽譜.txt\","},
      {"control characters in JSON", "a\x1b\n楽譜.txt", true,
       "{\"file\":\"a\\u001b\\n楽譜.txt\","},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileService files;
    files.AddFile(c.file, "どわ\n");
    FakeOutput out;
    const Outcome run =
        Check(files, std::string(c.json ? "--check --json " : "--check ") + c.file,
              out);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(out.text.starts_with(c.report_starts)) << out.text;
    if (!c.json) {
      // A finding and a track: two lines, whatever the name holds.
      EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 2);
    }
  }
}

}  // namespace
}  // namespace gakufu

namespace gakufu {
namespace {

// `--start LINE:COLUMN` plays the check from that place, with or after
// `--json`; a place that is not two whole numbers from 1 is refused.
TEST(CheckCommandTest, StartPlace) {
  const std::string score = "ど れ 楽器40 み ふぁ\n";
  const struct {
    const char* arguments;
    int status;
    const char* first_note;  // the first note's place in the JSON, or ""
  } cases[] = {
      {"--check --json --start 1:6 曲楽譜.txt", 0,
       "\"at\":{\"line\":1,\"column\":10}"},
      {"--check --start 1:6 --json 曲楽譜.txt", 0,
       "\"at\":{\"line\":1,\"column\":10}"},
      {"--check --json 曲楽譜.txt", 0, "\"at\":{\"line\":1,\"column\":1}"},
      {"--check --start 0:3 曲楽譜.txt", 2, ""},
      {"--check --start 3 曲楽譜.txt", 2, ""},
      {"--check --start 曲楽譜.txt", 2, ""},
  };
  for (const auto& c : cases) {
    FakeFileService files;
    files.AddFile("曲楽譜.txt", score);
    FakeOutput out;
    std::ostringstream err;
    const int status = RunCheckCommand(ParseInvocation(c.arguments), "/home/u/", files, out, err);
    EXPECT_EQ(status, c.status) << c.arguments;
    if (c.status == 2) {
      EXPECT_NE(err.str().find("--start"), std::string::npos) << c.arguments;
      continue;
    }
    const std::size_t notes = out.text.find("\"notes\":[{");
    ASSERT_NE(notes, std::string::npos) << c.arguments;
    EXPECT_EQ(out.text.find(c.first_note, notes),
              out.text.find("\"at\":", notes))
        << c.arguments;
  }
}

}  // namespace
}  // namespace gakufu

// The check for a user without a console: a short report in a box, a long
// one in a text file for the editor, and a score that cannot be read.
#include "app/check_window.h"

#include <string>

#include <gtest/gtest.h>

#include "fakes/fake_services.h"

namespace gakufu {
namespace {

constexpr const char* kReports = "/tmp/";

int CheckWith(FakeDesktop& desktop, const std::string& argument_text) {
  RunContext context;
  context.argument_text = argument_text;
  context.current_dir_prefix = "/home/u/";
  context.report_dir_prefix = kReports;
  Services services = desktop.services();
  return RunCheckWindow(ParseInvocation(argument_text), context, services);
}

// A score with `count` lines that each hold a character that is neither a
// note nor a command.
std::string ScoreWithMistakes(int count) {
  std::string score = "ぱーと1\nどれみ\n";
  for (int i = 0; i < count; ++i) score += "わ\n";
  return score;
}

bool Has(const std::string& text, const std::string& words) {
  return text.find(words) != std::string::npos;
}

TEST(CheckWindowTest, ShortReportsAreShownInABoxWithWhatToDoNext) {
  const struct {
    int mistakes;
    int status;
    const char* first_line;
    const char* next_step;
  } cases[] = {
      {0, 0, "「曲楽譜.txt」には、gakufu が読み飛ばす所はありませんでした。",
       "聞けます。"},
      {2, 1, "「曲楽譜.txt」には、gakufu が読み飛ばす所が 2 か所あります。",
       "直して保存してから、もう一度"},
      {static_cast<int>(kFindingsInBox), 1, "が 10 か所あります。",
       "直して保存してから、もう一度"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mistakes);
    FakeDesktop desktop;
    desktop.files.AddFile("/s/曲楽譜.txt", ScoreWithMistakes(c.mistakes));
    EXPECT_EQ(CheckWith(desktop, "--check-window /s/曲楽譜.txt"), c.status);
    ASSERT_EQ(desktop.boxes.shown.size(), 1u);
    const auto& box = desktop.boxes.shown[0];
    EXPECT_EQ(box.title, "確かめた結果");
    EXPECT_TRUE(Has(box.text, c.first_line)) << box.text;
    EXPECT_TRUE(Has(box.text.substr(box.text.rfind("\r\n")), c.next_step))
        << box.text;
    // Lines and characters counted as a beginner counts them, and the
    // part's summary.
    EXPECT_EQ(Has(box.text, "・3 行目の 1 文字目: 「わ」"), c.mistakes > 0);
    EXPECT_TRUE(Has(box.text, "・ぱーと1（チャンネル1）: 音符 3 個"));
    EXPECT_TRUE(desktop.shell.launched.empty());
    EXPECT_EQ(desktop.files.files.size(), 1u) << "nothing is written";
  }
}

TEST(CheckWindowTest, HintsFollowTheFindingsAndLeaveTheVerdict) {
  FakeDesktop desktop;
  desktop.files.AddFile("/s/曲楽譜.txt", "ぱーと1\nど4休み4ど4\n");
  EXPECT_EQ(CheckWith(desktop, "--check-window /s/曲楽譜.txt"), 0);
  ASSERT_EQ(desktop.boxes.shown.size(), 1u);
  const std::string& text = desktop.boxes.shown[0].text;
  EXPECT_TRUE(Has(text, "読み飛ばす所はありませんでした。")) << text;
  EXPECT_TRUE(Has(text, "ヒント: 書きまちがいかもしれない所が 1 か所あります。")) << text;
  EXPECT_TRUE(Has(text, "・2 行目の 3 文字目: 「休み」の「み」は")) << text;
}

TEST(CheckWindowTest, LongReportsOpenInTheEditorWhole) {
  FakeDesktop desktop;
  desktop.files.AddFile("/s/曲楽譜.txt", ScoreWithMistakes(kFindingsInBox + 1));
  EXPECT_EQ(CheckWith(desktop, "--check-window \"/s/曲楽譜.txt\""), 1);
  const std::string report = std::string(kReports) + "曲楽譜の確認.txt";
  ASSERT_EQ(desktop.files.files.count(report), 1u);
  const std::string& text = desktop.files.files[report].bytes;
  // Notepad reads UTF-8 with a byte-order mark and CR LF on any Windows.
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF/s/曲楽譜.txt\r\n"));
  EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);
  EXPECT_TRUE(Has(text, "・13 行目の 1 文字目:")) << "the last of 11";
  EXPECT_FALSE(Has(text, "ほかに"));
  EXPECT_EQ(desktop.shell.launched, std::vector<std::string>{report});
  EXPECT_TRUE(desktop.boxes.shown.empty());
}

// Where the report cannot be written or opened, the box shows the first
// findings and how many more there are.
TEST(CheckWindowTest, LongReportFallsBackToABox) {
  for (const bool unwritable : {true, false}) {
    SCOPED_TRACE(unwritable);
    FakeDesktop desktop;
    desktop.files.AddFile("/s/曲楽譜.txt", ScoreWithMistakes(kFindingsInBox + 3));
    if (unwritable) desktop.files.unwritable.insert("/tmp/曲楽譜の確認.txt");
    desktop.shell.run_fails = !unwritable;
    EXPECT_EQ(CheckWith(desktop, "--check-window /s/曲楽譜.txt"), 1);
    ASSERT_EQ(desktop.boxes.shown.size(), 1u);
    const std::string& text = desktop.boxes.shown[0].text;
    EXPECT_TRUE(Has(text, "・12 行目の 1 文字目:")) << "the tenth";
    EXPECT_FALSE(Has(text, "・13 行目"));
    EXPECT_TRUE(Has(text, "（ほかに 3 か所あります）"));
  }
}

TEST(CheckWindowTest, AScoreThatCannotBeReadSaysWhyAndWhatToDo) {
  const struct {
    const char* argument;
    const char* words;
  } cases[] = {
      {"--check-window /s/無い楽譜.txt", "見つかりません。\r\nファイルの名前と場所を確かめて"},
      {"--check-window", "楽譜ファイルを右クリックして"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    FakeDesktop desktop;
    EXPECT_EQ(CheckWith(desktop, c.argument), 2);
    ASSERT_EQ(desktop.boxes.shown.size(), 1u);
    EXPECT_EQ(desktop.boxes.shown[0].title, "ミス");
    EXPECT_TRUE(Has(desktop.boxes.shown[0].text, c.words))
        << desktop.boxes.shown[0].text;
  }
}

}  // namespace
}  // namespace gakufu

// The command line, its switches and the run sequence, against fake
// services.
#include "app/driver.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/read_score.h"
#include "convert/output_name.h"
#include "fakes/fake_services.h"

namespace gakufu {
namespace {

constexpr const char* kPrefix = "/home/u/";
constexpr const char* kNotFound = "直接指定されたファイルが見つかりませんでした。";

struct Outcome {
  int status;
  std::string err;
};

Outcome RunWith(FakeDesktop& desktop, const std::string& argument_text,
                bool notices_in_box = false) {
  RunContext context;
  context.argument_text = argument_text;
  context.notices_in_box = notices_in_box;
  context.current_dir_prefix = kPrefix;
  Services services = desktop.services();
  std::ostringstream err;
  const int status = RunConversion(context, services, err);
  return {status, err.str()};
}

TEST(DriverTest, CommandLineForms) {
  struct Case {
    const char* name;
    std::string argument_text;
    std::string box;     // the failure shown; "" when the score is found
    std::string output;  // "" when nothing is written
    bool launched;
  };
  const std::string score = "/s/曲楽譜.txt";
  const std::string out = "/s/曲演奏.mid";
  const Case cases[] = {
      {"plain path", score, "", out, true},
      {"quoted path", "\"" + score + "\"", "", out, true},
      {"only an opening quote", "\"" + score, "", out, true},
      {"no play", "!" + score, "", out, false},
      {"no play inside quotes", "\"!" + score + "\"", "", out, false},
      {"no rewrite still plays", "#" + score, "", out, true},
      {"both switches", "-" + score, "", out, false},
      {"switch before the quote keeps the quote", "!\"" + score + "\"", kNotFound, "", false},
      {"only the first switch counts", "!#" + score, kNotFound, "", false},
      {"switch alone names no file", "!", kNotFound, "", false},
      {"missing file", "/s/none楽譜.txt", kNotFound, "", false},
      {"relative name behind the current directory", "曲楽譜.txt", "",
       std::string(kPrefix) + "曲演奏.mid", true},
      {"a folder is no score, and is named", "/s",
       "楽譜ファイル「/s」を読み込めませんでした。\r\n同じ名前のフォルダがあります。"
       "\r\n楽譜ファイルそのものを指定してください。",
       "", false},
      // A name that begins with "-" is the switch and the rest; how to
      // name such a file is said when the rest is not found.
      {"a name beginning with the switch", "-x楽譜.txt",
       std::string(kNotFound) +
           "\r\n先頭の「-」は指定として読みました。「-」で始まる名前のファイル"
           "なら「./-x楽譜.txt」のように書いてください。",
       "", false},
      {"a switch word that does not exist", "--chek 曲楽譜.txt",
       std::string(kNotFound) +
           "\r\n「--chek」という指定はありません。「-」で始まる名前のファイル"
           "なら「./--chek 曲楽譜.txt」のように書いてください。",
       "", false},
      {"the switch before a path from the root", "-/s/none楽譜.txt", kNotFound,
       "", false},
      {"a name beginning with \"-\" written as the hint says", "./-x楽譜.txt",
       "", "./-x演奏.mid", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDesktop desktop;
    desktop.files.AddFile(score, "ど");
    desktop.files.AddFile(std::string(kPrefix) + "曲楽譜.txt", "ど");
    desktop.files.AddFile("./-x楽譜.txt", "ど");
    desktop.files.AddFolder("/s");
    const std::size_t files = desktop.files.files.size();
    const Outcome outcome = RunWith(desktop, c.argument_text);
    if (c.box.empty()) {
      EXPECT_EQ(outcome.status, 0);
      EXPECT_TRUE(desktop.boxes.shown.empty());
      EXPECT_EQ(desktop.files.files.count(c.output), 1u);
    } else {
      EXPECT_NE(outcome.status, 0);
      ASSERT_EQ(desktop.boxes.shown.size(), 1u);
      EXPECT_EQ(desktop.boxes.shown[0].text, c.box);
      EXPECT_EQ(desktop.boxes.shown[0].title, "ミス");
      EXPECT_EQ(desktop.boxes.shown[0].buttons, Buttons::kOk);
      EXPECT_EQ(desktop.files.files.size(), files) << "nothing is written";
    }
    EXPECT_EQ(desktop.shell.launched.size(), c.launched ? 1u : 0u);
    if (c.launched) {
      EXPECT_EQ(desktop.shell.launched[0], c.output);
    }
  }
}

// Scores sent together (送る with several selected) arrive as arguments of
// their own: each is converted, only the last plays, and a switch of an
// earlier one keeps its meaning less the playing. A path with blanks that
// names one file stays one score; a list with a missing file is not
// taken apart into the ones that exist.
TEST(DriverTest, SeveralScoresAreConvertedInTurnAndTheLastPlays) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> written;  // outputs, in /s/
    std::vector<std::string> launched;
  } cases[] = {
      {"two scores", {"/s/a楽譜.txt", "/s/b楽譜.txt"},
       {"a演奏.mid", "b演奏.mid"}, {"/s/b演奏.mid"}},
      {"three, the first with a switch", {"#/s/a楽譜.txt", "/s/b楽譜.txt", "!/s/c楽譜.txt"},
       {"a演奏.mid", "b演奏.mid", "c演奏.mid"}, {}},
      {"a path with a blank is one score", {"/s/x", "y楽譜.txt"},
       {"x y演奏.mid"}, {"/s/x y演奏.mid"}},
      {"one missing", {"/s/a楽譜.txt", "/s/none楽譜.txt"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDesktop desktop;
    for (const char* name : {"a楽譜.txt", "b楽譜.txt", "c楽譜.txt", "x y楽譜.txt"})
      desktop.files.AddFile(std::string("/s/") + name, "ど");
    RunContext context;
    context.arguments = c.arguments;
    context.argument_text = JoinArguments(c.arguments);
    context.current_dir_prefix = kPrefix;
    Services services = desktop.services();
    std::ostringstream err;
    const int status = RunConversion(context, services, err);
    EXPECT_EQ(status, c.written.empty() ? 1 : 0);
    EXPECT_EQ(desktop.files.files.size(), 4 + c.written.size());
    for (const std::string& name : c.written)
      EXPECT_EQ(desktop.files.files.count("/s/" + name), 1u) << name;
    EXPECT_EQ(desktop.shell.launched, c.launched);
    if (c.written.empty()) {
      ASSERT_EQ(desktop.boxes.shown.size(), 1u);
      EXPECT_EQ(desktop.boxes.shown[0].text, kNotFound);
    } else {
      EXPECT_TRUE(desktop.boxes.shown.empty());
    }
  }
}

TEST(DriverTest, RelativeNameThatExistsIsUsedUnchanged) {
  FakeDesktop desktop;
  desktop.files.AddFile("楽譜.txt", "ど");
  EXPECT_EQ(RunWith(desktop, "!楽譜.txt").status, 0);
  EXPECT_EQ(desktop.files.files.count("演奏.mid"), 1u);
}

TEST(DriverTest, OutputPathDropsTheLastSixCharacters) {
  struct Case {
    std::string score, output;
  };
  const Case cases[] = {
      {"C:\\曲\\春楽譜.txt", "C:\\曲\\春演奏.mid"},
      {"/m/song.txt", "/m/so演奏.mid"},
      {"楽譜.txt", "演奏.mid"},
      {"abcdef", "演奏.mid"},
      {"a.txt", "a演奏.mid"},  // too short: only the extension goes
      {"ab", "ab演奏.mid"},
      {"/m/\xff\xfe" "1234", "/m/演奏.mid"},  // stray bytes count as characters
      // The output stays in the score's folder, named from its name.
      {"d/a.txt", "d/a演奏.mid"},
      {"/a/b/楽譜", "/a/b/楽譜演奏.mid"},
      {"/x.y/ab", "/x.y/ab演奏.mid"},
      {"/m/曲演奏.mid", "/m/曲演奏.mid"},
#ifdef _WIN32
      {"C:\\曲\\a.txt", "C:\\曲\\a演奏.mid"},
      {"C:/曲/a.txt", "C:/曲/a演奏.mid"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(OutputPathFor(c.score), c.output);
  }
}

TEST(DriverTest, HeaderOnlyFileForAScoreWithoutTracks) {
  FakeDesktop desktop;
  desktop.files.AddFile("/s/空楽譜.txt", "ぱーと0\nどれみ");
  EXPECT_EQ(RunWith(desktop, "/s/空楽譜.txt").status, 0);
  const std::string header("MThd\0\0\0\6\0\1\0\0\0\x60", 14);
  EXPECT_EQ(desktop.files.files["/s/空演奏.mid"].bytes, header);
  EXPECT_TRUE(desktop.shell.launched.empty());
}

TEST(DriverTest, ExistingOutputIsReplacedWhole) {
  FakeDesktop desktop;
  desktop.files.AddFile("/s/曲楽譜.txt", "ど");
  desktop.files.AddFile("/s/曲演奏.mid", std::string(1000, 'x'));
  EXPECT_EQ(RunWith(desktop, "!/s/曲楽譜.txt").status, 0);
  const std::string& bytes = desktop.files.files["/s/曲演奏.mid"].bytes;
  EXPECT_EQ(bytes.substr(0, 4), "MThd");
  EXPECT_EQ(bytes.find('x'), std::string::npos);
}

// An editor saving the score during the read: the torn read is dropped
// and the score read again, so the output is that of the whole score.
TEST(DriverTest, ScoreSavedWhileReadIsReadAgain) {
  FakeDesktop saved, saving;
  for (FakeDesktop* desktop : {&saved, &saving})
    desktop->files.AddFile("/s/曲楽譜.txt", "ぱーと1\nどれみ\nぱーと2\nそ");
  saving.files.changing["/s/曲楽譜.txt"] = 3;
  EXPECT_EQ(RunWith(saved, "!/s/曲楽譜.txt").status, 0);
  EXPECT_EQ(RunWith(saving, "!/s/曲楽譜.txt").status, 0);
  EXPECT_EQ(saving.files.changing["/s/曲楽譜.txt"], 0);
  EXPECT_EQ(saving.files.files["/s/曲演奏.mid"].bytes,
            saved.files.files["/s/曲演奏.mid"].bytes);
}

TEST(DriverTest, FailedWriteKeepsTheOldFileAndIsNeverLaunched) {
  FakeDesktop desktop;
  desktop.files.AddFile("/s/曲楽譜.txt", "ど");
  desktop.files.AddFile("/s/曲演奏.mid", "old");
  desktop.files.unwritable.insert("/s/曲演奏.mid");
  EXPECT_NE(RunWith(desktop, "/s/曲楽譜.txt").status, 0);
  EXPECT_EQ(desktop.files.files["/s/曲演奏.mid"].bytes, "old");
  EXPECT_TRUE(desktop.shell.launched.empty());
  ASSERT_EQ(desktop.boxes.shown.size(), 1u);
  EXPECT_NE(desktop.boxes.shown[0].text.find("/s/曲演奏.mid"), std::string::npos);
}

// A written file that does not play: the box names it once, and says
// what would make it play when nothing on the system can.
TEST(DriverTest, FileThatCannotPlayIsNamedOnce) {
  for (const bool no_player : {false, true}) {
    SCOPED_TRACE(no_player);
    FakeDesktop desktop;
    desktop.files.AddFile("/s/曲楽譜.txt", "ど");
    desktop.shell.run_fails = !no_player;
    desktop.shell.no_player = no_player;
    EXPECT_EQ(RunWith(desktop, "/s/曲楽譜.txt").status, 1);
    EXPECT_EQ(desktop.files.files.count("/s/曲演奏.mid"), 1u);
    ASSERT_EQ(desktop.boxes.shown.size(), 1u);
    const std::string& text = desktop.boxes.shown[0].text;
    const std::size_t path = text.find("/s/曲演奏.mid");
    ASSERT_NE(path, std::string::npos);
    EXPECT_EQ(text.find("/s/曲演奏.mid", path + 1), std::string::npos);
    EXPECT_EQ(text.find("sudo apt install fluidsynth fluid-soundfont-gm") !=
                  std::string::npos,
              no_player);
  }
}

// A part cut short at the length limit: the notice goes to stderr, and
// where nobody reads stderr it is also shown once, before the launch.
TEST(DriverTest, NoticesReachTheUser) {
  const std::string runaway = "ぱーと2\n＊２「あ＊」＊２「２：同」\nど4\n";
  for (const bool in_box : {false, true}) {
    SCOPED_TRACE(in_box);
    FakeDesktop desktop;
    desktop.files.AddFile("/s/曲楽譜.txt", runaway);
    const Outcome outcome = RunWith(desktop, "/s/曲楽譜.txt", in_box);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("ぱーと2 "), std::string::npos);
    EXPECT_EQ(desktop.shell.launched.size(), 1u);
    ASSERT_EQ(desktop.boxes.shown.size(), in_box ? 1u : 0u);
    if (in_box) {
      EXPECT_EQ(desktop.boxes.shown[0].text + "\n", outcome.err);
      EXPECT_EQ(desktop.boxes.shown[0].title, "お知らせ");
      EXPECT_EQ(desktop.boxes.shown[0].buttons, Buttons::kOk);
    }
  }
}

// Every run that cannot write its file ends with one box that names the
// step, its cause and what to do next, a line each, a non-zero status and
// nothing launched; the files are left as they were unless the case says
// otherwise.
TEST(DriverTest, FailuresNameTheStepAndTheirCause) {
  const std::string kCloseOthers =
      "\r\nほかのプログラムを閉じてから、もう一度試してください。";
  const std::string kCopyElsewhere =
      "\r\n楽譜をドキュメント フォルダにコピーして、そのコピーで試してください。";
  const std::string score = "/s/曲楽譜.txt";
  const std::string out = "/s/曲演奏.mid";
  const std::string quoted_score = "楽譜ファイル「" + score + "」";
  const std::string quoted_out = "演奏ファイル「" + out + "」";
  // A terminal's title sequence, a BEL, a C1 CSI (UTF-8) and a stray byte.
  const std::string steering = "/s/\x1b]0;x\x07\xc2\x9b" "2J\x9b" "2J";
  const struct {
    const char* name;
    std::string argument;
    std::function<void(FakeDesktop&)> setup;
    std::string text;
  } cases[] = {
      {"recent list exhausts memory", "",
       [](FakeDesktop& d) { d.shell.recent_out_of_memory = true; },
       "最近開いた楽譜を探せませんでした。\r\nメモリが足りません。" + kCloseOthers},
      {"reading exhausts memory", score,
       [&](FakeDesktop& d) { d.files.out_of_memory.insert(score); },
       quoted_score + "を読み込めませんでした。\r\nメモリが足りません。" + kCloseOthers},
      {"score still being saved after every read", score,
       [&](FakeDesktop& d) { d.files.changing[score] = 1000; },
       quoted_score + "を読み込めませんでした。\r\n読み込んでいる間にファイルが"
                      "書き換えられました。保存が終わってからもう一度試してください。"},
      {"score over the size limit", score,
       [&](FakeDesktop& d) { d.files.sizes[score] = kMaxScoreBytes + 1; },
       quoted_score + "を読み込めませんでした。\r\n楽譜ファイルは 128 MB までです。"
                      "\r\n指定したファイルが楽譜かどうか確かめてください。"},
      {"score replaced by a folder before it is read", score,
       [&](FakeDesktop& d) {
         d.files.AddFolder("/s/folder");
         d.files.links[score] = "/s/folder";
         d.files.AddFile("/s/folder", "");  // stat says file, read says folder
       },
       quoted_score + "を読み込めませんでした。\r\n同じ名前のフォルダがあります。"
                      "\r\n楽譜ファイルそのものを指定してください。"},
      {"the score is its own output", "!" + out, nullptr,
       quoted_out + "が楽譜ファイルそのものになるため、書き込みませんでした。"
                    "楽譜ファイルの名前（最後が「楽譜.txt」）を確かめてください。"},
      {"the output links to the score", score,
       [&](FakeDesktop& d) { d.files.links[out] = score; },
       quoted_out + "が楽譜ファイルそのものになるため、書き込みませんでした。"
                    "楽譜ファイルの名前（最後が「楽譜.txt」）を確かめてください。"},
      {"old output kept", score,
       [&](FakeDesktop& d) { d.files.unwritable.insert(out); },
       quoted_out + "を書き込めませんでした。\r\n読み書きする権限がありません。"
                    "前のファイルはそのまま残っています。" + kCopyElsewhere},
      {"no old output to keep", score,
       [&](FakeDesktop& d) {
         d.files.files.erase(out);
         d.files.unwritable.insert(out);
       },
       quoted_out + "を書き込めませんでした。\r\n読み書きする権限がありません。" +
           kCopyElsewhere},
      {"output name is a folder", score,
       [&](FakeDesktop& d) {
         d.files.files.erase(out);
         d.files.AddFolder(out);
       },
       quoted_out + "を書き込めませんでした。\r\n同じ名前のフォルダがあります。"
                    "\r\nそのフォルダの名前を変えてから、もう一度試してください。"},
      {"control characters are shown escaped", steering + "楽譜.txt",
       [&](FakeDesktop& d) {
         d.files.AddFile(steering + "楽譜.txt", "ど");
         d.files.unwritable.insert(steering + "演奏.mid");
       },
       "演奏ファイル「/s/\\x1B]0;x\\x07\\xC2\\x9B2J\\x9B2J演奏.mid」を書き込めませんでした。"
       "\r\n読み書きする権限がありません。" + kCopyElsewhere},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDesktop desktop;
    desktop.files.AddFile(score, "ど");
    desktop.files.AddFile(out, "old");
    if (c.setup) c.setup(desktop);
    const auto files_before = desktop.files.files;
    EXPECT_NE(RunWith(desktop, c.argument).status, 0);
    ASSERT_EQ(desktop.boxes.shown.size(), 1u);
    EXPECT_EQ(desktop.boxes.shown[0].text, c.text);
    EXPECT_EQ(desktop.boxes.shown[0].title, "ミス");
    EXPECT_TRUE(desktop.shell.launched.empty());
    EXPECT_EQ(desktop.files.files.size(), files_before.size());
    for (const auto& [path, file] : files_before)
      EXPECT_EQ(desktop.files.files[path].bytes, file.bytes) << path;
  }
}

}  // namespace
}  // namespace gakufu

// Finding the newest score, the documents score, the guidance boxes and
// the operation guide, against the fake desktop.
#include "app/locate_score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_services.h"

namespace gakufu {
namespace {

// The score search joins the documents folder and "楽譜.txt" with the
// system's own separator.
#ifdef _WIN32
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kSeparator = "/";
#endif

// Each test works on a fake desktop whose documents folder, current-folder prefix and installed
// guide path are set here. Tests that rebuild desktop_ set the documents folder again themselves
// when they need it.
class LocateScoreTest : public ::testing::Test {
 protected:
  LocateScoreTest() {
    desktop_.shell.special_folders["mydocuments"] = "/home/u/Documents";
    context_.current_dir_prefix = "/work/";
    context_.guide_install_path = "/usr/share/gakufu/QZ操作ガイド.txt";
  }

  // Dates are made by the fake shell, so they are in the same clock that the search compares
  // against Start().
  FileTime At(int year, int month, int day, int hour, int minute,
              int second) {
    return desktop_.shell.LocalDateTime(year, month, day, hour, minute,
                                        second);
  }
  FileTime Start() { return At(2000, 1, 18, 18, 38, 0); }

  // A recent entry and, unless `target_exists` is false, its target with
  // the given last change.
  void AddRecent(const std::string& name, FileTime created,
                 const std::string& target, FileTime modified,
                 bool target_exists = true) {
    desktop_.shell.recent.push_back({name, created, target});
    // The target is given a creation time of 0, so only its last change and the shortcut's own
    // date can matter.
    if (target_exists) desktop_.files.AddFile(target, "", {0, modified});
  }

  // Find sees only the recent list, while Locate adds the documents-folder fallback and the
  // guidance boxes.
  std::string Find() {
    Services services = desktop_.services();
    return FindNewestScore(services);
  }
  std::string Locate() {
    Services services = desktop_.services();
    return LocateScore(context_, services);
  }

  FakeDesktop desktop_;
  RunContext context_;
};

// Names must end in .lnk and carry 楽譜 in lowercase-.txt form or bare. A "(2)" copy mark counts
// only right after 楽譜, and of the marks tried, "(10)" is refused.
TEST_F(LocateScoreTest, OnlyNamesThatMarkAScoreAreCandidates) {
  const struct {
    const char* name;
    bool candidate;
  } cases[] = {
      {"曲楽譜.txt.lnk", true},   {"曲楽譜.lnk", true},
      {"曲楽譜 (2).lnk", true},   {"楽譜.txt.lnk", true},
      {"楽譜.txt (2).lnk", false}, {"曲楽譜 (10).lnk", false},
      {"楽譜.TXT.lnk", false},     {"score.txt.lnk", false},
      {"曲楽譜.txt", false},       {").lnk", false},
  };
  const FileTime later = At(2020, 5, 1, 12, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty list, so only its own entry can be found.
    desktop_.shell.recent.clear();
    AddRecent(c.name, later, "/m/曲楽譜.txt", later);
    EXPECT_EQ(Find(), c.candidate ? "/m/曲楽譜.txt" : kNone);
  }
}

// Each entry is dated by the later of its shortcut date and its target's change. In the last case
// both entries come to late, and the tie keeps the first one listed.
TEST_F(LocateScoreTest, NewestCandidateWinsByTheLaterOfItsTwoDates) {
  const FileTime early = At(2020, 5, 1, 12, 0, 0);
  const FileTime late = At(2020, 5, 1, 12, 0, 1);
  const struct {
    const char* name;
    FileTime first_created, first_modified, second_created, second_modified;
    const char* expected;
  } cases[] = {
      {"later target change", early, early, early, late, "/b/楽譜.txt"},
      {"later shortcut", early, early, late, early, "/b/楽譜.txt"},
      {"first later by its target", early, late, early, early, "/a/楽譜.txt"},
      {"first later by its shortcut", late, early, early, early,
       "/a/楽譜.txt"},
      {"equal dates keep the first listed", late, early, early, late,
       "/a/楽譜.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh desktop drops the previous case's entries and files.
    desktop_ = FakeDesktop();
    AddRecent("一楽譜.txt.lnk", c.first_created, "/a/楽譜.txt",
              c.first_modified);
    AddRecent("二楽譜.txt.lnk", c.second_created, "/b/楽譜.txt",
              c.second_modified);
    EXPECT_EQ(Find(), c.expected);
  }
}

// The first entry's later date is exactly Start(), so it is refused. The second was made before
// Start() but its target changed one tick after, which is enough.
TEST_F(LocateScoreTest, NothingAtOrBeforeTheFixedStartIsChosen) {
  AddRecent("古楽譜.txt.lnk", Start(), "/old/楽譜.txt", Start() - 1);
  EXPECT_EQ(Find(), kNone);
  AddRecent("新楽譜.txt.lnk", Start() - 5, "/new/楽譜.txt", Start() + 1);
  EXPECT_EQ(Find(), "/new/楽譜.txt");
}

TEST_F(LocateScoreTest, TargetsThatAreGoneOrFoldersArePassedOver) {
  const FileTime older = At(2020, 1, 1, 0, 0, 0);
  const FileTime newer = At(2021, 1, 1, 0, 0, 0);
  AddRecent("消えた楽譜.txt.lnk", newer, "/gone/楽譜.txt", newer,
            /*target_exists=*/false);
  AddRecent("楽譜.txt.lnk", newer, "/folder/楽譜.txt", newer, false);
  desktop_.files.AddFolder("/folder/楽譜.txt", {newer, newer});
  // The explicit length of 17 bytes keeps the embedded NUL: 6 bytes for "/kept/", 1 for the NUL, 6
  // for 楽譜 and 4 for ".txt". Such a target is passed over even though a file exists at that path.
  AddRecent("NUL楽譜.txt.lnk", newer, std::string("/kept/\0楽譜.txt", 17),
            newer);
  // An entry with an empty target is passed over as well, leaving the older /kept score as the
  // only one chosen.
  AddRecent("宛先なし楽譜.lnk", newer, "", newer, false);
  AddRecent("残る楽譜.txt.lnk", older, "/kept/楽譜.txt", older);
  EXPECT_EQ(Find(), "/kept/楽譜.txt");
}

#ifndef _WIN32
// The Linux list names the documents themselves: one whose name does not
// end as a score's is passed over, whatever it is.
TEST_F(LocateScoreTest, DocumentsNotNamedAsScoresArePassedOver) {
  const FileTime time = At(2021, 1, 1, 0, 0, 0);
  AddRecent("楽譜.lnk", time + 2, "/a/b/楽譜", time + 2);
  AddRecent("a.txt.lnk", time + 1, "/d/a.txt", time + 1);
  AddRecent("曲楽譜.txt.lnk", time, "/kept/曲楽譜.txt", time);
  EXPECT_EQ(Find(), "/kept/曲楽譜.txt");
}
#endif

// Created times rise by one second per entry, and every target has change time 0. Only a search of
// all 300 entries reaches number 299.
TEST_F(LocateScoreTest, LongListsAreSearchedWhole) {
  for (int i = 0; i < 300; ++i) {
    AddRecent(std::to_string(i) + "楽譜.txt.lnk", At(2020, 1, 1, 0, 0, i),
              "/s/" + std::to_string(i) + "楽譜.txt", 0);
  }
  EXPECT_EQ(Find(), "/s/299楽譜.txt");
}

TEST_F(LocateScoreTest, DocumentsScoreOnlyWhenNoRecentScoreIsFound) {
  const std::string documents_score =
      std::string("/home/u/Documents") + kSeparator + "楽譜.txt";
  // The documents score is dated 2030, later than any recent entry, to show that its date plays no
  // part.
  desktop_.files.AddFile(documents_score, "", {0, At(2030, 1, 1, 0, 0, 0)});

  // Recent entries that give nothing: the documents score is taken.
  AddRecent("score.txt.lnk", At(2021, 1, 1, 0, 0, 0), "/r/score.txt",
            At(2021, 1, 1, 0, 0, 0));
  EXPECT_EQ(Locate(), documents_score);

  // A recent score wins even though the documents score is newer.
  AddRecent("曲楽譜.txt.lnk", At(2021, 1, 1, 0, 0, 0), "/r/曲楽譜.txt",
            At(2021, 1, 1, 0, 0, 0));
  EXPECT_EQ(Locate(), "/r/曲楽譜.txt");
  EXPECT_TRUE(desktop_.boxes.shown.empty());
}

constexpr char kBoxA[] =
    "楽譜ファイルを見つけられません。楽譜ファイルを作成し保存しましたか、"
    "あるいは、開きましたか。";
// Windows users read the checklist word for word as it has always been;
// Linux users read of their own editor and documents folder.
#ifdef _WIN32
constexpr char kBoxB[] =
    "次のことを確認してください。\r\n"
    "①　ファイル名の最後に 楽譜 という文字をつけた。\r\n"
    "②　テキスト文書として保存した。\r\n"
    "③　メモ帳で書いた。\r\n"
    "それでもうまくいかない場合は、ファイル名を 楽譜 の２文字にして、 "
    "マイドキュメント に保存してみてください。";
#else
constexpr char kBoxB[] =
    "次のことを確認してください。\r\n"
    "①　ファイル名の最後に 楽譜 という文字をつけた。\r\n"
    "②　プレーンテキストとして保存した。\r\n"
    "③　テキストエディター（gedit や Kate など）で書いた。\r\n"
    "それでもうまくいかない場合は、ファイル名を 楽譜 の２文字にして、 "
    "ホームフォルダの ドキュメント に保存してみてください。";
#endif
constexpr char kBoxC[] =
    "操作ガイドにならって、楽譜ファイルを作ってください。\r\n"
    "操作ガイドを開きますか。";
constexpr char kBoxD[] = "操作ガイドが見つかりませんでした。";

// One expected box: its text, its title, its buttons and the number of its default button.
struct ExpectedBox {
  std::string text, title;
  Buttons buttons;
  int default_button;
};

void ExpectBoxes(const std::vector<FakeMessageBox::Shown>& shown,
                 const std::vector<ExpectedBox>& expected) {
  // ASSERT rather than EXPECT, so that the loop below never indexes past either list.
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("box " + std::to_string(i + 1));
    EXPECT_EQ(shown[i].text, expected[i].text);
    EXPECT_EQ(shown[i].title, expected[i].title);
    EXPECT_EQ(shown[i].buttons, expected[i].buttons);
    EXPECT_EQ(shown[i].default_button, expected[i].default_button);
  }
}

// Box A offers yes, no and cancel, with the third button as default. Yes leads to checklist B, no
// leads to box C, and yes in C launches the installed guide. Every path ends with an empty result.
TEST_F(LocateScoreTest, GuidanceWhenNoScoreIsFound) {
  const ExpectedBox a{kBoxA, "ミス", Buttons::kYesNoCancel, 3};
  const ExpectedBox b{kBoxB, "対処法", Buttons::kOk, 1};
  const ExpectedBox c{kBoxC, "対処法", Buttons::kYesNo, 1};
  const std::string guide = context_.guide_install_path;
  const struct {
    const char* name;
    std::vector<Answer> answers;
    std::vector<ExpectedBox> boxes;
    std::vector<std::string> launched;
  } cases[] = {
      {"cancel ends silently", {Answer::kCancel}, {a}, {}},
      {"yes shows the checklist", {Answer::kYes}, {a, b}, {}},
      {"no, then yes opens the guide", {Answer::kNo, Answer::kYes}, {a, c},
       {guide}},
      {"no, then no opens nothing", {Answer::kNo, Answer::kNo}, {a, c}, {}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    desktop_ = FakeDesktop();
    desktop_.shell.special_folders["mydocuments"] = "/home/u/Documents";
    // The guide exists at its installed place, so a yes in box C has something to launch. The
    // documents folder holds no score, so guidance is reached.
    desktop_.files.AddFile(guide, "");
    // The fake answers boxes in this order, one answer per box shown.
    desktop_.boxes.answers.assign(t.answers.begin(), t.answers.end());
    EXPECT_EQ(Locate(), "");
    ExpectBoxes(desktop_.boxes.shown, t.boxes);
    EXPECT_EQ(desktop_.shell.launched, t.launched);
  }
}

// The installed guide is tried before the one under current_dir_prefix. An empty install path
// leaves only the current folder.
TEST_F(LocateScoreTest, GuideInTheInstalledPlaceWinsOverTheCurrentFolder) {
  const std::string here = "/work/QZ操作ガイド.txt";
  const std::string installed = context_.guide_install_path;
  const struct {
    const char* name;
    bool here_exists, installed_exists;
    std::string install_path;
    std::vector<std::string> launched;
  } cases[] = {
      {"current folder only", true, false, installed, {here}},
      {"installed only", false, true, installed, {installed}},
      {"both", true, true, installed, {installed}},
      {"no installed place known", true, false, "", {here}},
      {"neither", false, false, installed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desktop_ = FakeDesktop();
    if (c.here_exists) desktop_.files.AddFile(here, "");
    if (c.installed_exists) desktop_.files.AddFile(installed, "");
    context_.guide_install_path = c.install_path;
    Services services = desktop_.services();
    OpenOperationGuide(context_, services);
    EXPECT_EQ(desktop_.shell.launched, c.launched);
    // When nothing is launched, exactly one box D says that the guide was not found. Otherwise no
    // box appears.
    if (c.launched.empty())
      ExpectBoxes(desktop_.boxes.shown, {{kBoxD, "ミス", Buttons::kOk, 1}});
    else
      EXPECT_TRUE(desktop_.boxes.shown.empty());
  }
}

// The guide exists, but launching it fails, so the box gives its full path and asks for it to be
// opened by hand.
TEST_F(LocateScoreTest, GuideThatCannotBeOpenedIsNamedInTheMessage) {
  desktop_.files.AddFile(context_.guide_install_path, "");
  desktop_.shell.run_fails = true;
  Services services = desktop_.services();
  OpenOperationGuide(context_, services);
  ExpectBoxes(desktop_.boxes.shown,
              {{"操作ガイドを開けませんでした。\r\n" +
                    context_.guide_install_path +
                    "\r\nこのファイルをテキストエディタで開いてください。",
                "ミス", Buttons::kOk, 1}});
}

}  // namespace
}  // namespace gakufu

// The POSIX shell service against a temporary home: where it finds the
// recent-files lists and the documents folder, launching and local times.
// The readers of those files have tests of their own on plain texts.
#include "platform/shell_service_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_home.h"
#include "platform/process.h"
#include "support/shortcuts.h"

namespace gakufu {
namespace {

using std::chrono::milliseconds;

// Each test gets a fresh TempHome and a default PosixShellService; Xbel() is where the service
// looks for the list, in the data folder.
class ShellServicePosixTest : public ::testing::Test {
 protected:
  std::string Xbel() const { return home_.data() + "/recently-used.xbel"; }
  std::vector<RecentShortcut> Recent() { return shell_.RecentShortcuts(); }

  TempHome home_;
  PosixShellService shell_;
};

// A missing list, one whose root is never closed, and a FIFO in its place all give an empty
// result.
TEST_F(ShellServicePosixTest, ListThatIsMissingDamagedOrNoFileGivesNothing) {
  EXPECT_TRUE(Recent().empty());
  TempHome::Write(Xbel(), "<xbel><bookmark href=\"file:///a\"/>");
  EXPECT_TRUE(Recent().empty());
  std::filesystem::remove(Xbel());
  ASSERT_EQ(mkfifo(Xbel().c_str(), 0600), 0);
  EXPECT_TRUE(Recent().empty()) << "a pipe in the list's place is skipped";
}

// The xbel bookmarks come first, then the RecentDocuments .desktop files in file-name order, a
// before b. c is skipped for its https URL and d.txt for not ending in .desktop.
TEST_F(ShellServicePosixTest, AddsKdeRecentDocumentsInNameOrder) {
  TempHome::Write(
      Xbel(),
      R"(<xbel><bookmark href="file:///x/%E6%A5%BD%E8%AD%9C.txt"/></xbel>)");
  const std::string folder = home_.data() + "/RecentDocuments/";
  TempHome::Write(folder + "b.desktop",
                  "[Desktop Entry]\nName=曲楽譜.txt\nType=Link\n"
                  "URL[$e]=file:$HOME/曲楽譜.txt\n");
  TempHome::Write(folder + "a.desktop",
                  "[Desktop Entry]\nURL=file:///tmp/%E6%A5%BD%E8%AD%9C.txt\n");
  TempHome::Write(folder + "c.desktop",
                  "[Desktop Entry]\nURL=https://example.org/楽譜.txt\n");
  TempHome::Write(folder + "d.txt", "[Desktop Entry]\nURL=file:///d.txt\n");
  // The .desktop files' modification times become the shortcuts' created times.
  TempHome::SetModified(folder + "a.desktop", 1796025600);
  TempHome::SetModified(folder + "b.desktop", 1796120430);

  const std::vector<RecentShortcut> recent = Recent();
  ASSERT_EQ(recent.size(), 3u);
  // The xbel bookmark has no added or modified time, so its created time is 0.
  ExpectShortcut(recent[0], "楽譜.txt.lnk", 0, "/x/楽譜.txt");
  ExpectShortcut(recent[1], "楽譜.txt.lnk", 1796025600, "/tmp/楽譜.txt");
  ExpectShortcut(recent[2], "曲楽譜.txt.lnk", 1796120430,
                 home_.home() + "/曲楽譜.txt");
}

// The documents folder comes from user-dirs.dirs with $HOME expanded. With no file, or with a
// relative value such as "docs", it is ~/Documents.
TEST_F(ShellServicePosixTest, DocumentsFolderFromUserDirsElseUnderHome) {
  const std::string file = home_.config() + "/user-dirs.dirs";
  EXPECT_EQ(shell_.SpecialFolders("mydocuments"), home_.home() + "/Documents");
  TempHome::Write(file, "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n");
  EXPECT_EQ(shell_.SpecialFolders("mydocuments"),
            home_.home() + "/ドキュメント");
  TempHome::Write(file, "XDG_DOCUMENTS_DIR=\"docs\"\n");
  EXPECT_EQ(shell_.SpecialFolders("mydocuments"), home_.home() + "/Documents");
}

// "recent" maps to the data folder, and a name the service does not know, such as "desktop", gives
// an empty string.
TEST_F(ShellServicePosixTest, BaseFoldersFollowTheXdgRules) {
  EXPECT_EQ(shell_.SpecialFolders("recent"), home_.data());
  EXPECT_EQ(shell_.SpecialFolders("desktop"), "");

  // Unset or relative variables fall back to the folders under HOME.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  unsetenv("XDG_CONFIG_HOME");
  TempHome::Write(home_.home() + "/.config/user-dirs.dirs",
                  "XDG_DOCUMENTS_DIR=\"$HOME/文書\"\n");
  TempHome::Write(
      home_.home() + "/.local/share/recently-used.xbel",
      R"(<xbel><bookmark href="file:///y/%E6%A5%BD%E8%AD%9C.txt"/></xbel>)");
  EXPECT_EQ(shell_.SpecialFolders("recent"), home_.home() + "/.local/share");
  EXPECT_EQ(shell_.SpecialFolders("mydocuments"), home_.home() + "/文書");
  ASSERT_EQ(Recent().size(), 1u);
  // Each Recent() call reads the list again from disk.
  EXPECT_EQ(Recent()[0].target, "/y/楽譜.txt");
}

// A stand-in opener that records its arguments, one per line.
std::string WriteRecordingOpener(const TempHome& home) {
  // The script writes the argument count, then each argument on its own line, over root/arguments
  // on each run.
  const std::string script = home.root() + "/opener";
  TempHome::Write(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" +
                              home.root() + "/arguments\"\n");
  // The script must be executable before Run starts it.
  chmod(script.c_str(), 0755);
  return script;
}

// A missing file reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each case must reach the opener as exactly one argument, so the file starts with "1".
// Surrounding double quotes are stripped, and a leading dash or a relative name gets
// CurrentDirPrefix prepended. Shell characters arrive literally, so no shell reads the path.
TEST_F(ShellServicePosixTest, RunHandsThePathOverAsOneArgument) {
  PosixShellService shell(WriteRecordingOpener(home_));
  const struct {
    const char* name;
    std::string document, argument;
  } cases[] = {
      {"blanks", "/tmp/a b/春 楽譜.txt", "/tmp/a b/春 楽譜.txt"},
      {"quoted as for the Windows shell", "\"/tmp/a b/春演奏.mid\"",
       "/tmp/a b/春演奏.mid"},
      {"leading dash", "-演奏.mid", CurrentDirPrefix() + "-演奏.mid"},
      {"relative name that looks like an address",
       "https:evil.example演奏.mid",
       CurrentDirPrefix() + "https:evil.example演奏.mid"},
      {"shell characters", "/tmp/$(echo x);'`.mid", "/tmp/$(echo x);'`.mid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(shell.Run(c.document).ok());
    EXPECT_EQ(ReadAll(home_.root() + "/arguments"), "1\n" + c.argument + "\n");
  }
}

// "true" and "false" are looked up by name. A failure's status carries the document as its path
// and names the opener in its text.
TEST_F(ShellServicePosixTest, RunReportsAnOpenerThatFails) {
  const struct {
    const char* name;
    std::string opener;
    bool ok;
  } cases[] = {
      {"succeeds", "true", true},
      {"exits non-zero", "false", false},
      {"missing", home_.root() + "/no-such-opener", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Status status = PosixShellService(c.opener).Run("/tmp/春演奏.mid");
    EXPECT_EQ(status.ok(), c.ok) << status.ToString();
    if (!c.ok) {
      EXPECT_EQ(status.path(), "/tmp/春演奏.mid");
      EXPECT_NE(status.ToString().find(c.opener), std::string::npos);
    }
  }
}

// The opener runs for a second; with a 100 ms wait Run must still return ok, and well before the
// script ends.
TEST_F(ShellServicePosixTest, RunDoesNotWaitForAnOpenerThatKeepsRunning) {
  // An opener that shows the document itself and keeps running.
  const std::string script = home_.root() + "/player";
  TempHome::Write(script, "#!/bin/sh\nexec sleep 1\n");
  chmod(script.c_str(), 0755);
  PosixShellService shell(script, milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(shell.Run("/tmp/春演奏.mid").ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(900));
}

// LocalDateTime reads its fields as local time in the TZ zone, and the previous TZ is restored
// after the loop.
TEST(PosixLocalDateTimeTest, FollowsTheZoneAndItsSummerTime) {
  const char* old = std::getenv("TZ");
  const std::optional<std::string> saved =
      old ? std::optional<std::string>(old) : std::nullopt;
  const struct {
    const char* zone;
    int year, month, day, hour, minute;
    double expected;
  } cases[] = {
      {"UTC0", 2000, 1, 18, 18, 38, 948188280 + 9 * 3600},
      {"JST-9", 2000, 1, 18, 18, 38, 948188280},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 2020, 7, 1, 12, 0, 1593597600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 2000, 1, 1, 0, 0, 946681200},
  };
  PosixShellService shell;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    // tzset makes the C library read the TZ just set.
    tzset();
    EXPECT_EQ(shell.LocalDateTime(c.year, c.month, c.day, c.hour, c.minute, 0),
              c.expected);
  }
  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace gakufu

// The POSIX shell service against a temporary home: the recent-files
// lists, the documents folder, launching and local times.
#include "platform/shell_service_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_home.h"

namespace gakufu {
namespace {

using std::chrono::milliseconds;

class ShellServicePosixTest : public ::testing::Test {
 protected:
  std::string Xbel() const { return home_.data() + "/recently-used.xbel"; }
  std::vector<RecentShortcut> Recent() { return shell_.RecentShortcuts(); }

  TempHome home_;
  PosixShellService shell_;
};

void ExpectShortcut(const RecentShortcut& actual, const std::string& name,
                    double created, const std::string& target) {
  EXPECT_EQ(actual.name, name);
  EXPECT_NEAR(actual.created, created, 1e-3) << actual.name;
  EXPECT_EQ(actual.target, target);
}

constexpr char kXbel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <!-- <bookmark href="file:///commented/out楽譜.txt"/> -->
  <bookmark href="file:///home/u/%E6%9B%B2%20%E6%A5%BD%E8%AD%9C.txt" added="2026-11-30T08:00:00Z" modified="2026-12-01T10:20:30.123456Z" visited="2026-11-30T09:00:00.5Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2027-01-01T00:00:00Z" count="2"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="https://example.org/%E6%A5%BD%E8%AD%9C.txt" added="2026-12-02T00:00:00Z"/>
  <bookmark href="file://otherhost/share/%E6%A5%BD%E8%AD%9C.txt" added="2026-12-02T00:00:00Z"/>
  <bookmark href="file:///tmp/bad%zz%E6%A5%BD%E8%AD%9C.txt" added="2026-12-02T00:00:00Z"/>
  <bookmark href='file://localhost/tmp/A&amp;B&#x697D;&#35676;.txt' added="2026-12-02T00:00:00Z" modified="not a time"/>
  <bookmark href="file:///tmp/%E6%A5%BD%E8%AD%9C.txt" added="2026-12-02T09:00:00+09:00"/>
</xbel>
)";

TEST_F(ShellServicePosixTest, ReadsLocalBookmarksOfTheRecentFilesList) {
  TempHome::Write(Xbel(), kXbel);
  const std::vector<RecentShortcut> recent = Recent();
  // Commented-out, web, remote-host and badly escaped entries are left out;
  // the application's own "modified" is not the bookmark's.
  ASSERT_EQ(recent.size(), 3u);
  ExpectShortcut(recent[0], "曲 楽譜.txt.lnk", 1796120430.123456,
                 "/home/u/曲 楽譜.txt");
  ExpectShortcut(recent[1], "A&B楽譜.txt.lnk", 1796169600, "/tmp/A&B楽譜.txt");
  ExpectShortcut(recent[2], "楽譜.txt.lnk", 1796169600,
                 "/tmp/楽譜.txt");
}

TEST_F(ShellServicePosixTest, DamagedOrMissingListGivesNothing) {
  EXPECT_TRUE(Recent().empty());  // no list at all

  const std::string good = R"(<bookmark href="file:///a/楽譜.txt"/>)";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", "<xbel>" + good},
      {"crossed tags", "<xbel><info>" + good + "</xbel></info>"},
      {"unknown entity",
       "<xbel>" + good + R"(<bookmark href="file:///a/&nbsp;.txt"/></xbel>)"},
      {"unquoted value",
       "<xbel>" + good + "<bookmark href=file:///b/楽譜.txt/></xbel>"},
      {"open comment", "<xbel>" + good + "<!-- </xbel>"},
      {"open tag", "<xbel>" + good + "</xbel"},
      {"other root", "<xml>" + good + "</xml>"},
      {"two roots", "<xbel>" + good + "</xbel><xbel></xbel>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome::Write(Xbel(), c.text);
    EXPECT_TRUE(Recent().empty());
  }
  TempHome::Write(Xbel(), "<xbel>" + good + "</xbel>");
  EXPECT_EQ(Recent().size(), 1u);  // the same entry in a sound list
}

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
  TempHome::SetModified(folder + "a.desktop", 1796025600);
  TempHome::SetModified(folder + "b.desktop", 1796120430);

  const std::vector<RecentShortcut> recent = Recent();
  ASSERT_EQ(recent.size(), 3u);
  ExpectShortcut(recent[0], "楽譜.txt.lnk", 0, "/x/楽譜.txt");
  ExpectShortcut(recent[1], "楽譜.txt.lnk", 1796025600, "/tmp/楽譜.txt");
  ExpectShortcut(recent[2], "曲楽譜.txt.lnk", 1796120430,
                 home_.home() + "/曲楽譜.txt");
}

TEST_F(ShellServicePosixTest, DocumentsFolderFromUserDirs) {
  const std::string home = home_.home();
  const struct {
    const char* name;
    std::optional<std::string> user_dirs;  // nullopt: no file
    std::string documents;
  } cases[] = {
      {"home relative", "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n",
       home + "/ドキュメント"},
      {"absolute, among others",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_DOCUMENTS_DIR = \"/srv/docs/\"\r\n",
       "/srv/docs"},
      {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n",
       home + "/My \"Docs\""},
      {"last line wins",
       "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n",
       home + "/b"},
      {"relative path", "XDG_DOCUMENTS_DIR=\"docs\"\n", home + "/Documents"},
      {"not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEdocs\"\n", home + "/Documents"},
      {"open quote", "XDG_DOCUMENTS_DIR=\"$HOME/a\n", home + "/Documents"},
      {"other key only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
       home + "/Documents"},
      {"no file", std::nullopt, home + "/Documents"},
  };
  const std::string file = home_.config() + "/user-dirs.dirs";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(file.c_str());
    if (c.user_dirs) TempHome::Write(file, *c.user_dirs);
    EXPECT_EQ(shell_.SpecialFolders("mydocuments"), c.documents);
  }
}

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
  EXPECT_EQ(Recent()[0].target, "/y/楽譜.txt");
}

// A stand-in opener that records its arguments, one per line.
std::string WriteRecordingOpener(const TempHome& home) {
  const std::string script = home.root() + "/opener";
  TempHome::Write(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" +
                              home.root() + "/arguments\"\n");
  chmod(script.c_str(), 0755);
  return script;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ShellServicePosixTest, RunHandsThePathOverAsOneArgument) {
  PosixShellService shell(WriteRecordingOpener(home_));
  const struct {
    const char* name;
    std::string document, argument;
  } cases[] = {
      {"blanks", "/tmp/a b/春 楽譜.txt", "/tmp/a b/春 楽譜.txt"},
      {"quoted as for the Windows shell", "\"/tmp/a b/春演奏.mid\"",
       "/tmp/a b/春演奏.mid"},
      {"leading dash", "-演奏.mid", "./-演奏.mid"},
      {"shell characters", "/tmp/$(echo x);'`.mid", "/tmp/$(echo x);'`.mid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(shell.Run(c.document).ok());
    EXPECT_EQ(ReadAll(home_.root() + "/arguments"), "1\n" + c.argument + "\n");
  }
}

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

TEST_F(ShellServicePosixTest, RunDoesNotWaitForAnOpenerThatKeepsRunning) {
  // "sleep 1" stands for an opener that shows the document itself.
  PosixShellService shell("sleep", milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(shell.Run("1").ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(900));
}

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

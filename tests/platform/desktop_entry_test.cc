// KDE recent-documents entries and the user-dirs file, as texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/desktop_entry.h"
#include "platform/user_dirs.h"

namespace gakufu {
namespace {

using std::nullopt;
using namespace std::string_literals;

// Checks two text parsers table by table. DesktopEntryTarget takes a local path from a desktop
// entry's URL key, and DocumentsFromUserDirs takes the documents folder from a user-dirs text.
// Both are given "/home/u" to put in place of $HOME, and both give nullopt where the text yields
// no usable absolute path. Each row runs under SCOPED_TRACE, so a failure names its row.
TEST(DesktopEntryTest, TargetFromTheUrlKey) {
  // The texts are std::string so that rows built with the s suffix keep their embedded NUL; a
  // plain const char* would end the text at it.
  const struct {
    const char* name;
    std::string entry;
    std::optional<std::string> target;
  } cases[] = {
      {"escaped URI",
       "[Desktop Entry]\nURL=file:///tmp/%E6%A5%BD%E8%AD%9C.txt\n",
       "/tmp/楽譜.txt"},
      {"$HOME expanded where marked",
       "[Desktop Entry]\nName=曲楽譜.txt\nType=Link\nURL[$e]=file:$HOME/曲楽譜.txt\n",
       "/home/u/曲楽譜.txt"},
      {"$HOME only where marked", "[Desktop Entry]\nURL=file:$HOME/a\n",
       nullopt},
      {"unescaped path in a URI", "[Desktop Entry]\nURL=file:///a b/100%.txt\n",
       "/a b/100%.txt"},
      {"bare path, blanks and CR trimmed",
       "[Desktop Entry]\r\n  URL = /x/楽譜.txt \r\n", "/x/楽譜.txt"},
      {"last key wins", "[Desktop Entry]\nURL=/a\nURL=/b\n", "/b"},
      {"web address", "[Desktop Entry]\nURL=https://example.org/楽譜.txt\n",
       nullopt},
      {"other group", "[Other]\nURL=/a\n", nullopt},
      {"key after another group",
       "[Desktop Entry]\nName=x\n[Other]\nURL=/a\n", nullopt},
      // An escape that would give a NUL is no valid URI: the text is read
      // as a path as it stands, like any other unescaped KDE path.
      {"escaped NUL", "[Desktop Entry]\nURL=file:///a%00/b\n", "/a%00/b"},
      {"raw NUL", "[Desktop Entry]\nURL=file:///a\0/b\n"s, nullopt},
      {"raw NUL in a path", "[Desktop Entry]\nURL=/a\0/b\n"s, nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets the same home, so each expected $HOME path starts with /home/u.
    EXPECT_EQ(DesktopEntryTarget(c.entry, "/home/u"), c.target);
  }
}

// $HOME counts only as a whole prefix followed by a slash, as the "$HOMEdocs" row shows. When the
// key repeats, the last valid line wins: a malformed later line leaves the earlier value in force.
TEST(UserDirsTest, DocumentsFolder) {
  const struct {
    const char* name;
    // A string, for the same reason as the entry texts above: the NUL row must reach the parser
    // whole.
    std::string text;
    std::optional<std::string> documents;
  } cases[] = {
      {"home relative", "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n",
       "/home/u/ドキュメント"},
      {"absolute, among others",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_DOCUMENTS_DIR = \"/srv/docs/\"\r\n",
       "/srv/docs"},
      {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n",
       "/home/u/My \"Docs\""},
      {"last line wins",
       "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n",
       "/home/u/b"},
      {"invalid last line", "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=b\n",
       "/home/u/a"},
      {"relative path", "XDG_DOCUMENTS_DIR=\"docs\"\n", nullopt},
      {"not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEdocs\"\n", nullopt},
      {"open quote", "XDG_DOCUMENTS_DIR=\"$HOME/a\n", nullopt},
      {"NUL", "XDG_DOCUMENTS_DIR=\"/a\0b\"\n"s, nullopt},
      {"other key only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", nullopt},
      {"empty", "", nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DocumentsFromUserDirs(c.text, "/home/u"), c.documents);
  }
  // With an empty home, a $HOME path cannot be completed, so even a well-formed line gives
  // nullopt.
  EXPECT_EQ(DocumentsFromUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/a\"", ""),
            nullopt)
      << "no home to put in";
}

}  // namespace
}  // namespace gakufu

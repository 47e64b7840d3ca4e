// The recent-files list reader on texts held in memory: bookmarks found,
// damaged lists rejected whole, and nesting bounded.
#include "platform/recent_files_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shortcuts.h"

namespace gakufu {
namespace {

// Concatenates `times` copies of `text`; zero gives an empty string.
std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// One list covering each rule: a commented-out entry, percent escapes and XML entities in href, a
// single-quoted attribute, an application's own modified time, an unparsable modified time and an
// added time with an offset.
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
  <bookmark href="file:///tmp/nul%00%E6%A5%BD%E8%AD%9C.txt" added="2026-12-02T00:00:00Z"/>
  <bookmark href='file://localhost/tmp/A&amp;B&#x697D;&#35676;.txt' added="2026-12-02T00:00:00Z" modified="not a time"/>
  <bookmark href="file:///tmp/%E6%A5%BD%E8%AD%9C.txt" added="2026-12-02T09:00:00+09:00"/>
</xbel>
)";

TEST(RecentFilesListTest, ReadsLocalBookmarksInFileOrder) {
  std::vector<RecentShortcut> recent;
  ASSERT_TRUE(ReadRecentFilesList(kXbel, &recent));
  // Commented-out, web, remote-host, badly escaped and NUL-holding entries
  // are left out; the application's own "modified" is not the bookmark's.
  ASSERT_EQ(recent.size(), 3u);
  // The bookmark's own modified time is taken over added, visited and the application's later
  // time. The name is the decoded last path component plus ".lnk".
  ExpectShortcut(recent[0], "曲 楽譜.txt.lnk", 1796120430.123456,
                 "/home/u/曲 楽譜.txt");
  // &amp; and numeric character references are decoded. "not a time" as modified falls back to the
  // added time.
  ExpectShortcut(recent[1], "A&B楽譜.txt.lnk", 1796169600, "/tmp/A&B楽譜.txt");
  // The added time with +09:00 comes to the same second as 2026-12-02T00:00:00Z.
  ExpectShortcut(recent[2], "楽譜.txt.lnk", 1796169600, "/tmp/楽譜.txt");
}

// Any one of these faults rejects the whole list rather than giving the bookmarks read before it.
TEST(RecentFilesListTest, DamagedListsGiveNothing) {
  const std::string good = R"(<bookmark href="file:///a/楽譜.txt"/>)";
  // depth opening tags, then as many closing ones; inside <xbel> the element depth is one more.
  const auto nested = [](std::size_t depth) {
    return Repeat("<a>", depth) + Repeat("</a>", depth);
  };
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
      {"nested too deep",
       "<xbel>" + good + nested(kMaxRecentListDepth) + "</xbel>"},
      {"a million open tags", "<xbel>" + good + Repeat("<a>", 1000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry placed here beforehand shows that a failed read neither clears the vector nor
    // appends a partial result.
    std::vector<RecentShortcut> recent = {
        RecentShortcut{.name = "kept", .created = 0, .target = ""}};
    EXPECT_FALSE(ReadRecentFilesList(c.text, &recent));
    ASSERT_EQ(recent.size(), 1u) << "only what was there before stays";
    EXPECT_EQ(recent[0].name, "kept");
  }
  // The same entry in a sound list, nested as deep as allowed.
  std::vector<RecentShortcut> recent;
  // One level less than the rejected case is accepted, so the limit falls exactly at
  // kMaxRecentListDepth nested <a> elements inside <xbel>.
  EXPECT_TRUE(ReadRecentFilesList(
      "<xbel>" + good + nested(kMaxRecentListDepth - 1) + "</xbel>", &recent));
  EXPECT_EQ(recent.size(), 1u);
}

}  // namespace
}  // namespace gakufu

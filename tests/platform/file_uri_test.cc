// file: URIs and the recent-files list's date-times, as texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/file_uri.h"
#include "platform/iso_time.h"

namespace gakufu {
namespace {

using std::nullopt;

// Each row pairs a URI with the path LocalPathFromUri must give, or nullopt where it must refuse.
// Only an empty host or exactly "localhost" counts as local, and "file:/a" without the two slashes
// is refused. Query and fragment are dropped and the scheme matches in any case. A percent escape
// that is cut short, is not hex, or decodes to a NUL byte rejects the whole URI.
TEST(FileUriTest, LocalPaths) {
  const struct {
    const char* uri;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///a/%E6%A5%BD%E8%AD%9C.txt", "/a/楽譜.txt"},
      {"FILE:///a%20b", "/a b"},
      {"file://localhost/a", "/a"},
      {"file:///a?query#fragment", "/a"},
      {"file://localhostx/a", nullopt},
      {"file://otherhost/a", nullopt},
      {"file:/a", nullopt},
      {"https://example.org/a", nullopt},
      {"file:///a%2", nullopt},
      {"file:///a%zz", nullopt},
      {"file:///a%00b", nullopt},
      {"file://", nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(LocalPathFromUri(c.uri), c.path);
  }
}

// Offsets are taken off to reach UTC: 09:00+09:00 on 2 December is 00:00Z, and 23:30-01:30 on 1
// December is 01:00Z the next day, 3600 s later. A zone, the "T" and a colon in the offset are all
// required, a dot needs digits after it, and trailing text is refused. Times before 1970 come out
// negative.
TEST(IsoTimeTest, SecondsSinceTheEpoch) {
  const struct {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2026-12-01T10:20:30.25Z", 1796120430.25},
      {"2026-12-02T09:00:00+09:00", 1796169600},
      {"2026-12-01T23:30:00-01:30", 1796173200},
      {"2000-02-29T00:00:00Z", 951782400},
      {"1969-12-31T23:59:59Z", -1},
      {"2026-12-01T10:20:30", nullopt},     // no zone
      {"2026-12-01 10:20:30Z", nullopt},
      {"2026-13-01T10:20:30Z", nullopt},
      {"2026-12-01T24:00:00Z", nullopt},
      {"2026-12-01T10:20:30.Z", nullopt},
      {"2026-12-01T10:20:30Zx", nullopt},
      {"2026-12-01T10:20:30+0900", nullopt},
      {"", nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<FileTime> time = ParseIsoTime(c.text);
    // Presence is compared first so that an unexpected nullopt fails here instead of being
    // dereferenced below.
    ASSERT_EQ(time.has_value(), c.seconds.has_value());
    if (time) {
      EXPECT_NEAR(*time, *c.seconds, 1e-6);
    }
  }
}

}  // namespace
}  // namespace gakufu

// Paths in failure messages: what steers a terminal or the direction of
// the text is shown escaped, everything else as it is.
#include "app/failure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace gakufu {
namespace {

TEST(PrintablePathTest, EscapesWhatSteersTheDisplay) {
  const struct {
    const char* name;
    std::string path, shown;
  } cases[] = {
      {"Japanese and blanks", "/曲 集/春楽譜.txt", "/曲 集/春楽譜.txt"},
      {"Windows path", "C:\\曲\\a.txt", "C:\\曲\\a.txt"},
      {"terminal title", "/a\x1b]0;x\x07/b", "/a\\x1B]0;x\\x07/b"},
      {"line feed and tab", "/a\nb\tc", "/a\\x0Ab\\x09c"},
      {"DEL", "/a\x7f", "/a\\x7F"},
      {"C1 control in UTF-8", "/a\xc2\x9b" "2J", "/a\\xC2\\x9B2J"},
      {"right-to-left override", "/a\xe2\x80\xaetxt.exe", "/a\\xE2\\x80\\xAEtxt.exe"},
      {"stray and cut-off bytes", "/a\xff\xe6\xa5", "/a\\xFF\\xE6\\xA5"},
      {"overlong slash", "/a\xc0\xaf", "/a\\xC0\\xAF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintablePath(c.path), c.shown);
  }
}

}  // namespace
}  // namespace gakufu

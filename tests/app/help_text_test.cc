// The quoting advice the help gives.
#include "app/help_text.h"

#include <gtest/gtest.h>

namespace gakufu {
namespace {

TEST(HelpTextTest, NamesEverySwitchInBothLanguages) {
  const std::string_view help = HelpText();
  for (const char* words : {"使い方", "Usage", "再生しない", "do not play",
                            "--version", "コメント", "comment"})
    EXPECT_NE(help.find(words), std::string_view::npos) << words;
#ifndef _WIN32
  // The shell would otherwise eat the switch: quoted as a whole.
  EXPECT_NE(help.find("'#曲楽譜.txt'"), std::string_view::npos);
  EXPECT_NE(help.find("'!曲楽譜.txt'"), std::string_view::npos);
#else
  EXPECT_NE(help.find("\"!C:\\曲\\春楽譜.txt\""), std::string_view::npos);
#endif
}

}  // namespace
}  // namespace gakufu

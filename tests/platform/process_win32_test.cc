// The program's name is cut off a Windows command line the way Windows
// reads it, and everything after it reaches the driver as typed.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/command_line_win32.h"
#include "platform/process.h"

namespace gakufu {
namespace {

TEST(CommandLineTest, KeepsWhatFollowsTheProgramNameAsTyped) {
  struct Case {
    const char* name;
    std::wstring_view command_line;
    std::wstring_view arguments;
  };
  const Case cases[] = {
      {"bare name", L"gakufu.exe", L""},
      {"bare name, blanks after", L"gakufu.exe   ", L""},
      {"quoted path and switch", L"gakufu.exe \"!C:\\曲\\春楽譜.txt\"",
       L"\"!C:\\曲\\春楽譜.txt\""},
      {"quoted name with a blank",
       L"\"C:\\Program Files\\gakufu.exe\" C:\\a b\\楽譜.txt",
       L"C:\\a b\\楽譜.txt"},
      {"quoted name, nothing after", L"\"C:\\x y\\gakufu.exe\"", L""},
      {"tabs and blanks after the name", L"gakufu.exe \t #楽譜.txt ",
       L"#楽譜.txt "},
      {"switch before the quote", L"gakufu !\"a楽譜.txt\"",
       L"!\"a楽譜.txt\""},
      {"name whose quote is never closed", L"\"C:\\gakufu.exe x", L""},
      {"empty", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArgumentsAfterProgramName(c.command_line), c.arguments);
  }
}

TEST(ProcessTest, DirectoriesEndInASeparator) {
  for (const std::string& dir : {CurrentDirPrefix(), ProgramDirPrefix()}) {
    SCOPED_TRACE(dir);
    ASSERT_GE(dir.size(), 3u);
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_EQ(dir[1], ':');
  }
}

}  // namespace
}  // namespace gakufu

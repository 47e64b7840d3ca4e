// A Windows command line splits into the arguments the C runtime gives a
// program: the forms cmd, Explorer, shortcuts and other programs produce.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line_win32.h"

namespace gakufu {
namespace {

TEST(CommandLineTest, SplitsAsTheCRuntimeDoes) {
  struct Case {
    const char* name;
    std::wstring_view command_line;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      // What cmd hands over: a blank before a redirection is no part of
      // the last argument.
      {"trailing blank after a switch and path", L"gakufu.exe !春楽譜.txt ",
       {L"!春楽譜.txt"}},
      {"trailing blank after a quoted path",
       L"gakufu --check \"x y楽譜.txt\" ", {L"--check", L"x y楽譜.txt"}},
      {"blanks and tabs between and after", L"gakufu \t --check\t#a楽譜.txt \t",
       {L"--check", L"#a楽譜.txt"}},
      {"nothing after the name", L"gakufu.exe   ", {}},
      // What Explorer hands over: the right-click command's own line, and
      // two scores sent together, each quoted.
      {"right-click command",
       L"\"C:\\Users\\太郎\\gakufu.exe\" --check-window \"C:\\曲 と 歌\\春楽譜.txt\"",
       {L"--check-window", L"C:\\曲 と 歌\\春楽譜.txt"}},
      {"two scores sent together",
       L"\"C:\\gakufu\\gakufu.exe\" \"C:\\曲\\a楽譜.txt\" \"C:\\曲\\b 楽譜.txt\"",
       {L"C:\\曲\\a楽譜.txt", L"C:\\曲\\b 楽譜.txt"}},
      {"empty", L"", {}},
      // The program's name: quotes group, backslashes are plain.
      {"quoted name with a blank",
       L"\"C:\\Program Files\\gakufu.exe\" C:\\曲\\春楽譜.txt",
       {L"C:\\曲\\春楽譜.txt"}},
      {"name goes on after its closing quote", L"\"C:\\x y\\gakufu\".exe a",
       {L"a"}},
      {"backslash before a quote in the name", L"C:\\a\\\"b c\\gakufu.exe\" x",
       {L"x"}},
      {"name whose quote is never closed", L"\"C:\\gakufu.exe x", {}},
      // Quotes inside arguments.
      {"switch inside the quotes", L"gakufu \"!C:\\曲\\春楽譜.txt\"",
       {L"!C:\\曲\\春楽譜.txt"}},
      {"switch before the quotes", L"gakufu !\"a b楽譜.txt\"", {L"!a b楽譜.txt"}},
      {"unquoted blank splits", L"gakufu C:\\a b\\楽譜.txt",
       {L"C:\\a", L"b\\楽譜.txt"}},
      {"quotes mid-argument", L"gakufu a\"b c\"d e", {L"ab cd", L"e"}},
      {"empty quoted argument", L"gakufu \"\" x", {L"", L"x"}},
      {"quote never closed", L"gakufu \"a b  ", {L"a b  "}},
      {"two quotes inside quotes give one", L"gakufu \"a\"\"b c\"", {L"a\"b c"}},
      {"two quotes outside quotes open and close", L"gakufu a\"\"b c",
       {L"ab", L"c"}},
      // Backslashes count only before a quote.
      {"backslashes before other characters", L"gakufu C:\\\\曲\\ x\\",
       {L"C:\\\\曲\\", L"x\\"}},
      {"one backslash before a quote: a quote", L"gakufu \"C:\\曲\\\" x",
       {L"C:\\曲\" x"}},
      {"two backslashes before a quote: one, and the quote closes",
       L"gakufu \"C:\\曲\\\\\" x", {L"C:\\曲\\", L"x"}},
      {"three backslashes before a quote", L"gakufu a\\\\\\\"b", {L"a\\\"b"}},
      {"four backslashes before a quote", L"gakufu a\\\\\\\\\"b c\"",
       {L"a\\\\b c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitCommandLine(c.command_line), c.arguments);
  }
}

}  // namespace
}  // namespace gakufu

// Splitting a Windows command line into arguments by the C runtime's rules.
#include "platform/command_line_win32.h"

namespace gakufu {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line) {
  std::size_t i = 0;
  const std::size_t end = command_line.size();
  // The program's name: quotes toggle, nothing is escaped.
  bool in_quotes = false;
  while (i < end && (in_quotes || !IsBlank(command_line[i]))) {
    if (command_line[i] == L'"') in_quotes = !in_quotes;
    ++i;
  }

  std::vector<std::wstring> arguments;
  in_quotes = false;
  for (;;) {
    while (i < end && IsBlank(command_line[i])) ++i;
    if (i == end) break;
    std::wstring& argument = arguments.emplace_back();
    while (i < end) {
      std::size_t backslashes = 0;
      while (i < end && command_line[i] == L'\\') {
        ++backslashes;
        ++i;
      }
      bool keep = true;  // whether command_line[i] is part of the argument
      if (i < end && command_line[i] == L'"') {
        if (backslashes % 2 == 0) {
          if (in_quotes && i + 1 < end && command_line[i + 1] == L'"') {
            ++i;  // "" inside quotes: one quote, still quoted
          } else {
            keep = false;
            in_quotes = !in_quotes;
          }
        }
        backslashes /= 2;
      }
      argument.append(backslashes, L'\\');
      if (i == end || (!in_quotes && IsBlank(command_line[i]))) break;
      if (keep) argument += command_line[i];
      ++i;
    }
  }
  return arguments;
}

}  // namespace gakufu

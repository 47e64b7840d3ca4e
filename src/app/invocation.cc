// The command line, read by the one table of switch words.
#include "app/invocation.h"

#include <algorithm>

namespace gakufu {
namespace {

// A command's switch word, alone or followed by a blank and its arguments.
struct VerbWord {
  std::string_view word;
  Verb verb;
};
constexpr VerbWord kVerbWords[] = {
    {"--check", Verb::kCheck},
    {"--check-window", Verb::kCheckWindow},
    {"--musicxml", Verb::kMusicXml},
};

// Asked for by the whole text alone. "-h" is a switch and a path only for
// a score named "h", which no score is.
constexpr VerbWord kWholeWords[] = {
    {"--help", Verb::kHelp},
    {"-h", Verb::kHelp},
#ifdef _WIN32
    {"/?", Verb::kHelp},
#endif
    {"--version", Verb::kVersion},
};

constexpr std::string_view kJsonSwitch = "--json";
constexpr std::string_view kStartSwitch = "--start";
constexpr std::string_view kNamesSwitch = "--doremi";

// The words that name the ドレミ under the notes.
struct NamesWord {
  std::string_view word;
  NoteNames names;
};
constexpr NamesWord kNamesWords[] = {
    {"音名", NoteNames::kFixed},
    {"階名", NoteNames::kMovable},
};

// Takes `word` off the front of `text` when a blank or the end follows it,
// and the blanks after it.
bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  const std::string_view rest = text.substr(word.size());
  if (!rest.empty() && rest.front() != ' ') return false;
  text = rest;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return true;
}

// Takes the word up to the next blank off the front of `text`.
std::string_view TakeToken(std::string_view& text) {
  const std::size_t end = std::min(text.find(' '), text.size());
  const std::string_view token = text.substr(0, end);
  text.remove_prefix(end);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return token;
}

// LINE:COLUMN, both whole numbers from 1.
std::optional<SourcePosition> ParsePlace(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view digits) -> int {
    if (digits.empty() || digits.size() > 9) return 0;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n;
  };
  const int line = number(text.substr(0, colon));
  const int column = number(text.substr(colon + 1));
  if (line < 1 || column < 1) return std::nullopt;
  return SourcePosition{line, column};
}

// The check's own switches, in either order, before the path.
void ReadCheckSwitches(std::string_view& rest, Invocation& invocation) {
  for (bool more = true; more;) {
    more = false;
    if (!invocation.json && TakeWord(rest, kJsonSwitch))
      invocation.json = more = true;
    if (!invocation.start && TakeWord(rest, kStartSwitch)) {
      invocation.start = ParsePlace(TakeToken(rest));
      if (!invocation.start) {
        invocation.bad_start = true;
        return;
      }
      more = true;
    }
  }
}

}  // namespace

NamedScore ReadNamedScore(std::string_view argument) {
  NamedScore named;
  std::string path(argument);
  if (!path.empty() && path.front() == '"') path.erase(0, 1);
  if (!path.empty() && path.back() == '"') path.pop_back();
  if (!path.empty()) {
    switch (path.front()) {
      case '!': named.play = false; path.erase(0, 1); break;
      case '#': named.rewrite = false; path.erase(0, 1); break;
      case '-': named.play = named.rewrite = false; path.erase(0, 1); break;
      default: break;
    }
  }
  named.path = std::move(path);
  return named;
}

Invocation ParseInvocation(std::string_view argument_text) {
  Invocation invocation;
  for (const VerbWord& whole : kWholeWords) {
    if (argument_text == whole.word) {
      invocation.verb = whole.verb;
      return invocation;
    }
  }
  std::string_view rest = argument_text;
  for (const VerbWord& verb : kVerbWords) {
    if (TakeWord(rest, verb.word)) {
      invocation.verb = verb.verb;
      break;
    }
  }
  if (invocation.verb == Verb::kCheck) {
    ReadCheckSwitches(rest, invocation);
    if (invocation.bad_start) return invocation;
  }
  if (invocation.verb == Verb::kMusicXml && TakeWord(rest, kNamesSwitch)) {
    const std::string_view word = TakeToken(rest);
    invocation.bad_names = true;
    for (const NamesWord& names : kNamesWords) {
      if (word == names.word) {
        invocation.names = names.names;
        invocation.bad_names = false;
      }
    }
    if (invocation.bad_names) return invocation;
  }
  // The conversion's argument is the whole text, blanks and all.
  invocation.score = ReadNamedScore(rest);
  return invocation;
}

}  // namespace gakufu

// Reading the documents folder from user-dirs.dirs.
#include "platform/user_dirs.h"

#include <utility>

#include "platform/text_fields.h"

namespace gakufu {

// Stops at one character: "///" gives "/", "/a//" gives "/a".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> DocumentsFromUserDirs(std::string_view text,
                                                 std::string_view home) {
  std::optional<std::string> found;
  // Each valid line overwrites `found`, so the last one wins; an invalid line leaves an earlier
  // value alone.
  ForEachTrimmedLine(text, [&](std::string_view line) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
    if (!line.starts_with(kKey)) return;
    line = Trim(line.substr(kKey.size()));
    if (!line.starts_with('=')) return;
    line = Trim(line.substr(1));
    if (!line.starts_with('"')) return;
    std::string value;
    bool closed = false;
    // Starting at 1 skips the opening quote; a backslash as the last character is kept as itself,
    // and text after the closing quote is ignored.
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    // A NUL would end the path early for the system: another folder.
    if (!closed || value.find('\0') != std::string::npos) return;
    // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs"; "$HOMEX" is no $HOME path and,
    // lacking a leading "/", is skipped.
    if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) return;
      value.replace(0, 5, home);
    } else if (!value.starts_with('/')) {
      return;
    }
    found = WithoutTrailingSlashes(std::move(value));
  });
  return found;
}

}  // namespace gakufu

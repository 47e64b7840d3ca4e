// Reading the target of a KDE recent-documents entry.
#include "platform/desktop_entry.h"

#include "platform/file_uri.h"
#include "platform/text_fields.h"

namespace gakufu {

std::optional<std::string> DesktopEntryTarget(std::string_view entry,
                                              std::string_view home) {
  bool in_entry_group = false;
  std::optional<std::string> target;
  ForEachTrimmedLine(entry, [&](std::string_view line) {
    if (line.starts_with('[')) {
      in_entry_group = line == "[Desktop Entry]";
      return;
    }
    if (!in_entry_group) return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key != "URL" && key != "URL[$e]") return;
    std::string value(Trim(line.substr(equals + 1)));
    if (key == "URL[$e]" && !home.empty()) {
      const std::size_t at = value.starts_with("file:") ? 5 : 0;
      if (value.compare(at, 5, "$HOME") == 0) value.replace(at, 5, home);
    }
    if (value.starts_with("file://")) {
      target = LocalPathFromUri(value);
      // Not a valid escaped URI: KDE also writes paths as they are.
      if (!target && value.compare(7, 1, "/") == 0) target = value.substr(7);
    } else if (value.starts_with("file:/")) {
      target = value.substr(5);
    } else if (value.starts_with('/')) {
      target = value;
    } else {
      return;
    }
    // The system reads a path only up to a NUL: a file other than the one
    // named would be opened.
    if (target && target->find('\0') != std::string::npos) target.reset();
  });
  return target;
}

}  // namespace gakufu

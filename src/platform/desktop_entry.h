// KDE's recent-documents entries: small desktop-entry files, one per
// document, whose URL key names the document.
#ifndef GAKUFU_PLATFORM_DESKTOP_ENTRY_H_
#define GAKUFU_PLATFORM_DESKTOP_ENTRY_H_

#include <optional>
#include <string>
#include <string_view>

namespace gakufu {

// The local path that the entry's URL key names (the last such key of the
// [Desktop Entry] group), with "$HOME" replaced by `home` where KDE marks
// the key for expansion; nothing for other schemes, or for a path that
// holds a NUL byte.
std::optional<std::string> DesktopEntryTarget(std::string_view entry,
                                              std::string_view home);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_DESKTOP_ENTRY_H_

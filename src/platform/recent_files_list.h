// The freedesktop recent-files list (recently-used.xbel, an XML file that
// GTK programs write), read into shortcuts.
#ifndef GAKUFU_PLATFORM_RECENT_FILES_LIST_H_
#define GAKUFU_PLATFORM_RECENT_FILES_LIST_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell_service.h"

namespace gakufu {

// Deeper nesting than this is not a list the desktop wrote (its own
// bookmarks nest five levels); refusing it keeps the reader's memory
// bounded by this depth, not by the file's size.
inline constexpr std::size_t kMaxRecentListDepth = 64;

// Appends the local-file bookmarks of `text` in file order. A list with
// any fault (crossed or open tags, unknown references, a second root, a
// root other than <xbel>, nesting beyond the limit) gives nothing and
// false, as the desktop's own reader rejects it whole.
bool ReadRecentFilesList(std::string_view text,
                         std::vector<RecentShortcut>* shortcuts);

// The shortcut name that stands for `target`: its file name and ".lnk".
std::string ShortcutNameFor(std::string_view target);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_RECENT_FILES_LIST_H_

// file: URIs as the desktop writes them in its recent-files lists.
#ifndef GAKUFU_PLATFORM_FILE_URI_H_
#define GAKUFU_PLATFORM_FILE_URI_H_

#include <optional>
#include <string>
#include <string_view>

namespace gakufu {

// The local path of a file: URI ("file:///a/b" or "file://localhost/a/b"),
// escapes decoded; nothing for other schemes, other hosts, broken escapes
// and paths that would hold a NUL byte.
std::optional<std::string> LocalPathFromUri(std::string_view uri);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_FILE_URI_H_

// The user-dirs.dirs file of the XDG user folders, and the documents
// folder it names.
#ifndef GAKUFU_PLATFORM_USER_DIRS_H_
#define GAKUFU_PLATFORM_USER_DIRS_H_

#include <optional>
#include <string>
#include <string_view>

namespace gakufu {

// XDG_DOCUMENTS_DIR from the text of user-dirs.dirs: a double-quoted path
// that starts with $HOME or "/", backslash escaping the next character,
// without trailing slashes. The last valid line wins, as in the shell
// that the file is written for. Nothing when no line is valid (or a
// $HOME line meets an empty `home`).
std::optional<std::string> DocumentsFromUserDirs(std::string_view text,
                                                 std::string_view home);

// `path` less its trailing slashes ("/" stays "/").
std::string WithoutTrailingSlashes(std::string path);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_USER_DIRS_H_

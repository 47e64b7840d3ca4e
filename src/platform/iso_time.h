// The date-times of the recent-files list ("2026-12-01T10:20:30.5Z").
#ifndef GAKUFU_PLATFORM_ISO_TIME_H_
#define GAKUFU_PLATFORM_ISO_TIME_H_

#include <optional>
#include <string_view>

#include "platform/file_service.h"

namespace gakufu {

// An ISO 8601 date-time with seconds, an optional fraction and "Z" or an
// offset such as "+09:00", as seconds since the epoch; nothing when the
// text is not such a time.
std::optional<FileTime> ParseIsoTime(std::string_view text);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_ISO_TIME_H_

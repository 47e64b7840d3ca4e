// Turning an errno value into the one Status type, for every POSIX
// service alike.
#ifndef GAKUFU_PLATFORM_ERRNO_STATUS_POSIX_H_
#define GAKUFU_PLATFORM_ERRNO_STATUS_POSIX_H_

#include <string>

#include "platform/status.h"

namespace gakufu {

// The kind of cause a message can name for `error`; kOther for the rest.
Cause CauseOfErrno(int error);

// A failed step `what` on `path`, with the system's words and number.
Status ErrnoStatus(const char* what, const std::string& path, int error);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_ERRNO_STATUS_POSIX_H_

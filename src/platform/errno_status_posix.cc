// errno values and the causes a message to the user can name.
#include "platform/errno_status_posix.h"

#include <errno.h>
#include <string.h>

namespace gakufu {
namespace {

struct CauseOfError {
  int error;
  Cause cause;
};
// The errors a message can name; any other is Cause::kOther.
constexpr CauseOfError kCauses[] = {
    {.error = ENOENT, .cause = Cause::kNotFound},
    {.error = ENOTDIR, .cause = Cause::kNotFound},
    {.error = EACCES, .cause = Cause::kDenied},
    {.error = EPERM, .cause = Cause::kDenied},
    {.error = EISDIR, .cause = Cause::kFolder},
    {.error = ENXIO, .cause = Cause::kNotAFile},
    {.error = ENODEV, .cause = Cause::kNotAFile},
    // A device or pipe that has nothing to give at once.
    {.error = EAGAIN, .cause = Cause::kNotAFile},
    {.error = EFBIG, .cause = Cause::kTooLarge},
    {.error = EOVERFLOW, .cause = Cause::kTooLarge},
    {.error = ENOSPC, .cause = Cause::kDiskFull},
    {.error = EDQUOT, .cause = Cause::kDiskFull},
    {.error = EROFS, .cause = Cause::kReadOnly},
    {.error = EBUSY, .cause = Cause::kInUse},
    {.error = ETXTBSY, .cause = Cause::kInUse},
    {.error = ENAMETOOLONG, .cause = Cause::kNameTooLong},
    {.error = ENOMEM, .cause = Cause::kNoMemory},
    {.error = EPIPE, .cause = Cause::kReaderGone},
};

}  // namespace

Cause CauseOfErrno(int error) {
  for (const CauseOfError& known : kCauses) {
    if (known.error == error) return known.cause;
  }
  return Cause::kOther;
}

Status ErrnoStatus(const char* what, const std::string& path, int error) {
  return Status::Error(what, path, strerror(error), CauseOfErrno(error), error);
}

}  // namespace gakufu

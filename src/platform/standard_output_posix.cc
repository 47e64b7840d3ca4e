// Standard output on POSIX systems: always there, perhaps a pipe or a file.
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/errno_status_posix.h"
#include "platform/output_stream.h"
#include "platform/standard_output.h"

namespace gakufu {
namespace {

constexpr char kName[] = "standard output";

// Written with write(2) itself: a stdio buffer would hold back the error
// of a write until a later call, and would hide its errno.
class StandardOutputStream final : public OutputStream {
 public:
  Status Write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        // A pipe the starting program made non-blocking: wait for room.
        if (errno == EAGAIN) {
          pollfd room{.fd = STDOUT_FILENO, .events = POLLOUT, .revents = 0};
          if (poll(&room, 1, -1) >= 0 || errno == EINTR) continue;
        }
        return ErrnoStatus("cannot write", kName, errno);
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return Status::Ok();
  }

  Status Close() override {
    // Whatever stdio holds goes first; none is expected.
    if (fflush(stdout) != 0) return ErrnoStatus("cannot write", kName, errno);
    // A close interrupted by a signal has still closed the descriptor on
    // Linux: it must not be closed again.
    if (close(STDOUT_FILENO) != 0 && errno != EINTR)
      return ErrnoStatus("cannot close", kName, errno);
    return Status::Ok();
  }
};

}  // namespace

bool WriteStandardOutput(std::string_view text) {
  return fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         fflush(stdout) == 0;
}

bool WriteStandardError(std::string_view text) {
  return fwrite(text.data(), 1, text.size(), stderr) == text.size() &&
         fflush(stderr) == 0;
}

std::unique_ptr<OutputStream> NewStandardOutputStream(StreamText) {
  return std::make_unique<StandardOutputStream>();
}

}  // namespace gakufu

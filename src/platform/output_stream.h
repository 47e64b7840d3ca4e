// An output written piece by piece, every write and the close checked, so
// that a full disk or a reader that has gone is reported, not passed over.
#ifndef GAKUFU_PLATFORM_OUTPUT_STREAM_H_
#define GAKUFU_PLATFORM_OUTPUT_STREAM_H_

#include <memory>
#include <string_view>

#include "platform/status.h"

namespace gakufu {

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // All of `text`, or the failure (Cause::kReaderGone for a closed pipe).
  virtual Status Write(std::string_view text) = 0;
  // Ends the output. Some file systems tell of a full disk only here.
  virtual Status Close() = 0;
};

// What a standard stream carries, which decides its bytes where it is a
// file or a pipe rather than a console. On Windows, text for reading goes
// in the console's code page with CR LF line ends, as `type`, `more` and
// Notepad read an unmarked file there; data (JSON) stays UTF-8 with LF,
// as its format requires. POSIX systems write UTF-8 either way.
enum class StreamText { kForReading, kUtf8Data };

// The process's standard output.
std::unique_ptr<OutputStream> NewStandardOutputStream(
    StreamText kind = StreamText::kForReading);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_OUTPUT_STREAM_H_

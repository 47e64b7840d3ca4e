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

// The process's standard output.
std::unique_ptr<OutputStream> NewStandardOutputStream();

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_OUTPUT_STREAM_H_

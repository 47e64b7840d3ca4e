// Buffered writing of an output into its file.
#include "platform/file_sink.h"

#include <algorithm>
#include <cstring>

namespace gakufu {

bool BufferedFileSink::Flush() {
  if (used_ != 0 && !failed_)
    failed_ = !file_.WriteAt(buffer_at_, std::string_view(buffer_.get(), used_));
  buffer_at_ += used_;
  used_ = 0;
  return !failed_;
}

void BufferedFileSink::Append(std::string_view bytes) {
  if (failed_) return;
  if (bytes.size() > capacity_ - used_) {
    Flush();
    if (bytes.size() >= capacity_) {
      // A block as large as the buffer goes to the file as it is.
      if (!failed_) failed_ = !file_.WriteAt(buffer_at_, bytes);
      buffer_at_ += bytes.size();
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void BufferedFileSink::Overwrite(std::size_t offset, std::string_view bytes) {
  if (failed_) return;
  // The bytes before the buffer are in the file already; the rest are
  // still in the buffer.
  if (offset < buffer_at_) {
    const std::size_t in_file = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), buffer_at_ - offset));
    failed_ = !file_.WriteAt(offset, bytes.substr(0, in_file));
    bytes.remove_prefix(in_file);
    offset += in_file;
  }
  if (!bytes.empty() && !failed_) {
    std::memcpy(buffer_.get() + (offset - buffer_at_), bytes.data(),
                bytes.size());
  }
}

void BufferedFileSink::Truncate(std::size_t size) {
  if (failed_) return;
  if (size >= buffer_at_) {
    used_ = static_cast<std::size_t>(size - buffer_at_);
    return;
  }
  used_ = 0;
  buffer_at_ = size;
  failed_ = !file_.SetSize(size);
}

bool BufferedFileSink::Finish() { return Flush(); }

}  // namespace gakufu

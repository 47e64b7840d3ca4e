// The gathering of a report's small pieces into blocks for its sink: the
// core does no I/O, and a report as long as the notes of a large score is
// never held whole.
#ifndef GAKUFU_CHECK_BLOCK_WRITER_H_
#define GAKUFU_CHECK_BLOCK_WRITER_H_

#include <string>
#include <string_view>

#include "midi/byte_sink.h"

namespace gakufu {

// Gathers the small pieces of a report into blocks for a sink, so that a
// report costs one block of memory and few writes however long it is.
// After the sink has refused a block, the rest is dropped.
class BlockWriter {
 public:
  explicit BlockWriter(OutputSink& sink);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  BlockWriter& operator<<(std::string_view text);
  BlockWriter& operator<<(char c) { return *this << std::string_view(&c, 1); }
  BlockWriter& operator<<(long long number);
  BlockWriter& operator<<(int number) {
    return *this << static_cast<long long>(number);
  }
  // Hands what is gathered to the sink; false once the sink has refused.
  bool Flush();
  bool ok() const { return ok_; }

 private:
  OutputSink& sink_;
  std::string block_;
  bool ok_ = true;
};

}  // namespace gakufu

#endif  // GAKUFU_CHECK_BLOCK_WRITER_H_

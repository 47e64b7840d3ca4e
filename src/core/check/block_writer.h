// Where a report goes, and the gathering of its small pieces into blocks:
// the core does no I/O, and a report as long as the notes of a large score
// is never held whole.
#ifndef GAKUFU_CHECK_BLOCK_WRITER_H_
#define GAKUFU_CHECK_BLOCK_WRITER_H_

#include <string>
#include <string_view>

namespace gakufu {

// Where a report goes, a piece at a time.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // False when the text could not be taken (a full disk, a reader that
  // has gone); nothing more is written then.
  virtual bool Write(std::string_view text) = 0;
};

// Gathers the small pieces of a report into blocks for a sink, so that a
// report costs one block of memory and few writes however long it is.
// After the sink has refused a block, the rest is dropped.
class BlockWriter {
 public:
  explicit BlockWriter(TextSink& sink);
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
  TextSink& sink_;
  std::string block_;
  bool ok_ = true;
};

}  // namespace gakufu

#endif  // GAKUFU_CHECK_BLOCK_WRITER_H_

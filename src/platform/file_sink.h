// The sink through which an output reaches its file: bytes gather in a
// fixed buffer and go to the file in large blocks, so that a file of any
// size costs the same small memory; the few bytes written over later (a
// track's length) and a cut at the end reach the file where they are no
// longer in the buffer.
#ifndef GAKUFU_PLATFORM_FILE_SINK_H_
#define GAKUFU_PLATFORM_FILE_SINK_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "midi/byte_sink.h"

namespace gakufu {

// What a file open for writing offers the sink; each system's file service
// implements it over its own handle and keeps the error of a failure.
class FileBlocks {
 public:
  virtual ~FileBlocks() = default;
  // Writes all of `bytes` at `offset`; false on failure.
  virtual bool WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  // Makes the file `size` bytes long; false on failure.
  virtual bool SetSize(std::uint64_t size) = 0;
};

class BufferedFileSink final : public ByteSink {
 public:
  // Large enough that the system's cost per write vanishes, small enough
  // to be nothing beside a score.
  static constexpr std::size_t kDefaultBufferBytes = std::size_t{1} << 18;

  explicit BufferedFileSink(FileBlocks& file,
                            std::size_t buffer_bytes = kDefaultBufferBytes)
      : file_(file),
        buffer_(new char[buffer_bytes]),  // never read before written
        capacity_(buffer_bytes) {}

  void Append(std::string_view bytes) override;
  void Overwrite(std::size_t offset, std::string_view bytes) override;
  void Truncate(std::size_t size) override;

  // Writes what the buffer still holds. False when any write failed: the
  // first failure ends the writing, and the file is to be thrown away.
  bool Finish();

 private:
  bool Flush();

  FileBlocks& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::uint64_t buffer_at_ = 0;  // where buffer_[0] goes in the file
  bool failed_ = false;
};

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_FILE_SINK_H_

// A file in memory for the buffered file sink, and a writer that patches
// and cuts bytes long since written, for the tests and the fuzzer.
#ifndef GAKUFU_TESTS_SUPPORT_MEMORY_BLOCKS_H_
#define GAKUFU_TESTS_SUPPORT_MEMORY_BLOCKS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "midi/byte_sink.h"
#include "platform/file_sink.h"

namespace gakufu {

// Counts its writes and can be made to fail one.
class MemoryBlocks final : public FileBlocks {
 public:
  std::string bytes;
  int writes = 0;
  int fail_at_write = -1;  // the write (counted from 0) that fails

  bool WriteAt(std::uint64_t offset, std::string_view data) override {
    if (writes++ == fail_at_write) return false;
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    bytes.replace(offset, data.size(), data);
    return true;
  }
  bool SetSize(std::uint64_t size) override {
    bytes.resize(size);
    return true;
  }
};

// A megabyte, then a patch near its start and a cut in its middle, as a
// track's length and a track cut at the file's bound are written.
inline void WritePatchedAndCut(ByteSink& sink) {
  for (int i = 0; i < 4096; ++i)
    sink.Append(std::string(256, static_cast<char>('a' + i % 26)));
  sink.Overwrite(3, "MTrk");
  sink.Truncate(600000);
  sink.Append("end");
}

}  // namespace gakufu

#endif  // GAKUFU_TESTS_SUPPORT_MEMORY_BLOCKS_H_

// The buffered file sink against the plain string sink: whatever a writer
// does (appends of every size, writing over bytes in the file or still in
// the buffer or across both, cuts below and inside the buffer), the file
// ends with the same bytes; and the first failure of the file ends the
// writing and is reported.
#include "platform/file_sink.h"

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/memory_blocks.h"

namespace gakufu {
namespace {

// Random writers, as the MIDI writer behaves and worse: the same steps go
// to both sinks.
TEST(BufferedFileSinkTest, EndsWithWhatAStringSinkHolds) {
  for (const std::size_t buffer : {1, 7, 64}) {
    for (int seed = 0; seed < 200; ++seed) {
      SCOPED_TRACE(testing::Message() << "buffer " << buffer << " seed " << seed);
      std::mt19937 random(static_cast<unsigned>(seed));
      const auto below = [&](std::size_t n) {
        return n == 0 ? 0 : static_cast<std::size_t>(random() % n);
      };
      std::string expected;
      StringSink reference(&expected);
      MemoryBlocks file;
      BufferedFileSink sink(file, buffer);
      char next = 'a';
      for (int step = 0; step < 40; ++step) {
        switch (below(4)) {
          case 0:
          case 1: {
            std::string piece(below(3 * buffer + 2), next);
            next = next == 'z' ? 'a' : static_cast<char>(next + 1);
            reference.Append(piece);
            sink.Append(piece);
            break;
          }
          case 2: {
            if (expected.empty()) break;
            const std::size_t at = below(expected.size());
            const std::string over(below(expected.size() - at) + 1, '#');
            reference.Overwrite(at, over);
            sink.Overwrite(at, over);
            break;
          }
          default: {
            const std::size_t size = below(expected.size() + 1);
            reference.Truncate(size);
            sink.Truncate(size);
            break;
          }
        }
      }
      ASSERT_TRUE(sink.Finish());
      EXPECT_EQ(file.bytes, expected);
    }
  }
}

TEST(BufferedFileSinkTest, WritesInBlocksAndStopsAtTheFirstFailure) {
  MemoryBlocks file;
  BufferedFileSink sink(file, 1024);
  for (int i = 0; i < 1000; ++i) sink.Append("abcd");
  ASSERT_TRUE(sink.Finish());
  EXPECT_EQ(file.bytes.size(), 4000u);
  EXPECT_EQ(file.writes, 4);  // three full buffers and the rest

  MemoryBlocks failing;
  failing.fail_at_write = 1;
  BufferedFileSink broken(failing, 4);
  for (int i = 0; i < 10; ++i) broken.Append("abcd");
  broken.Overwrite(0, "x");
  EXPECT_FALSE(broken.Finish());
  EXPECT_EQ(failing.writes, 2);  // nothing tried after the failure
}

}  // namespace
}  // namespace gakufu

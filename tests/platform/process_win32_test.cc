// The process's directories on Windows, as the driver expects them.
#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"

namespace gakufu {
namespace {

TEST(ProcessTest, DirectoriesEndInASeparator) {
  for (const std::string& dir : {CurrentDirPrefix(), ProgramDirPrefix()}) {
    SCOPED_TRACE(dir);
    ASSERT_GE(dir.size(), 3u);
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_EQ(dir[1], ':');
  }
}

}  // namespace
}  // namespace gakufu

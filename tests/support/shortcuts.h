// Comparing recent-document shortcuts in tests.
#ifndef GAKUFU_TESTS_SUPPORT_SHORTCUTS_H_
#define GAKUFU_TESTS_SUPPORT_SHORTCUTS_H_

#include <gtest/gtest.h>

#include <string>

#include "platform/shell_service.h"

namespace gakufu {

// Times to the millisecond: the lists keep fractions of seconds.
inline void ExpectShortcut(const RecentShortcut& actual,
                           const std::string& name, double created,
                           const std::string& target) {
  EXPECT_EQ(actual.name, name);
  EXPECT_NEAR(actual.created, created, 1e-3) << actual.name;
  EXPECT_EQ(actual.target, target);
}

}  // namespace gakufu

#endif  // GAKUFU_TESTS_SUPPORT_SHORTCUTS_H_

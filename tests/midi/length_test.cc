// The character classes that end a note: the fast tests against the table.
#include "midi/length.h"

#include <gtest/gtest.h>

namespace gakufu {
namespace {

TEST(CommandInitialTest, AgreesWithTheTableForEveryCharacter) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool in_table = kCommandInitialTable.find(c) != std::u32string_view::npos;
    if (IsCommandInitial(c) != in_table) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
      return;
    }
  }
}

}  // namespace
}  // namespace gakufu

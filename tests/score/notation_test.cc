// The notation's shared facts: the fast character tests against their
// table, and the rounding rule against the library's.
#include "score/notation.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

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

TEST(MakeWholeTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(MakeWhole(0.5), 0);
  EXPECT_EQ(MakeWhole(1.5), 2);
  EXPECT_EQ(MakeWhole(2.5), 2);
  EXPECT_EQ(MakeWhole(7.68), 8);
  EXPECT_EQ(MakeWhole(3.84), 4);
  EXPECT_EQ(MakeWhole(-0.5), 0);
}

// Bit-for-bit, so that a sign of zero or a NaN that differs is seen.
bool SameBits(double a, double b) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

TEST(MakeWholeTest, AgreesWithNearbyintOnRandomDoubles) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  std::mt19937_64 random(52);
  // Random bit patterns cover every exponent, NaN and the infinities; the
  // second half is drawn where the fractions are, around halves included.
  std::uniform_real_distribution<double> small(-300, 300);
  for (int i = 0; i < 2'000'000; ++i) {
    double value = 0;
    if (i % 2 == 0) {
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
    } else {
      value = small(random);
      if (i % 10 == 1) value = std::floor(value) + 0.5;
    }
    const double expected = std::nearbyint(value);
    if (std::isnan(value) ? !std::isnan(MakeWhole(value))
                          : !SameBits(MakeWhole(value), expected)) {
      ADD_FAILURE() << std::hexfloat << value << " gives " << MakeWhole(value)
                    << ", not " << expected;
      return;
    }
    if (!std::signbit(value) && !std::isnan(value) &&
        !SameBits(WholeOfNonNegative(value), expected)) {
      ADD_FAILURE() << std::hexfloat << value << " gives "
                    << WholeOfNonNegative(value) << ", not " << expected;
      return;
    }
  }
}

}  // namespace
}  // namespace gakufu

// The lenient number reading used for every number in a score.
#include "score/leading_number.h"

#include <cmath>

#include <gtest/gtest.h>

namespace gakufu {
namespace {

// Each text is read from its start until a character can no longer continue a number: leading
// blanks, tabs and newlines are skipped, "1.2.3" stops at the second dot, an exponent mark without
// digits is dropped so "3E+" gives 3, &H and &O read hex and octal with "&O8" giving 0, and a text
// holding no number, such as "--1" or "楽器", gives 0.
TEST(LeadingNumberTest, ReadsTheNumberAtTheStart) {
  struct Case {
    std::u32string_view text;
    double expected;
  };
  const Case cases[] = {
      {U"120", 120},       {U"-3", -3},          {U"+7", 7},
      {U"2.5", 2.5},       {U".5", 0.5},         {U"-.5", -0.5},
      {U"1.", 1},          {U"1.2.3", 1.2},      {U"1e2", 100},
      {U"1E+2", 100},      {U"25E-1", 2.5},      {U"3E", 3},
      {U"3E+", 3},         {U"&H1F", 31},        {U"&HFF楽", 255},
      {U"&h10", 16},       {U"&O17", 15},        {U"&O8", 0},
      {U"&H", 0},          {U"&", 0},            {U" \t\n12", 12},
      {U"\t 4楽器", 4},    {U"", 0},             {U"楽器", 0},
      {U"--1", 0},         {U"-", 0},            {U".", 0},
      {U"0003", 3},        {U"16.5", 16.5},      {U"12~E3", 12},
      {U"4\t5", 4},        {U"1 2", 1},          {U"+-1", 0},
      // Around the direct reading of plain digits.
      {U"999999999999999", 999999999999999.0},
      {U"1234567890123456", 1234567890123456.0},
      {U"-123456789012345678", -123456789012345678.0},
      {U"12345678901234.5", 12345678901234.5},
      {U"7E1", 70},        {U"7e", 7},           {U"7.", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()).size());
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected)
        << "text of " << c.text.size() << " characters";
  }
}

// Exponents beyond the double range give an infinity carrying the text's sign or a zero, and a
// written minus zero keeps its sign bit.
TEST(LeadingNumberTest, OutOfRangeKeepsSignAndSize) {
  EXPECT_TRUE(std::isinf(LeadingNumber(U"1e999")));
  EXPECT_GT(LeadingNumber(U"1e999"), 0);
  EXPECT_LT(LeadingNumber(U"-1e999"), 0);
  EXPECT_EQ(LeadingNumber(U"1e-999"), 0);
  EXPECT_TRUE(std::signbit(LeadingNumber(U"-0")));
  EXPECT_TRUE(std::signbit(LeadingNumber(U"-0.0")));
}
}  // namespace
}  // namespace gakufu

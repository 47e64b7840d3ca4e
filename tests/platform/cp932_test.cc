// Code page 932 decoding: each OS has its own converter (iconv, the
// Windows API), and both must give the same characters, including where
// the bytes are not valid Shift-JIS.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_decoding.h"

namespace gakufu {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::u32string text;
};

TEST(Cp932Test, BothConvertersAgree) {
  const Case cases[] = {
      {"ascii keeps the backslash", "a\\~", U"a\\~"},
      {"kanji and kana", "\x8A\x79\x95\x88\x82\xC7", U"楽譜ど"},
      {"half-width katakana", "\xB1", U"\uFF71"},
      {"wave dash is the full-width tilde", "\x81\x60", U"\uFF5E"},
      {"NEC special row", "\x87\x40", U"\u2460"},
      {"IBM extension", "\xFA\x40", U"\u2170"},
      {"NEC-selected IBM extension", "\xED\x40", U"\u7E8A"},
      {"user-defined area", "\xF0\x40", U"\uE000"},
      {"lead byte cut off at the end", "a\x82", U"a\uFFFD"},
      {"lead byte before a blank", "\x82\x20" "b", U"\uFFFD b"},
      {"trail byte out of range", "\x81\x7F", U"\uFFFD\x7F"},
      {"unassigned pair", "\x85\x40", U"\uFFFD@"},
      {"unassigned single bytes", "\x80\xA0\xFD\xFE\xFF",
       U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"0xA0 as a trail byte", "\xA0\x81\xA0", U"\uFFFD\u25A1"},
      {"decoding goes on after a bad byte", "\x82\xA0\xFD\x82\xA0",
       U"\u3042\uFFFD\u3042"},
      {"empty", "", U""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeCp932(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace gakufu

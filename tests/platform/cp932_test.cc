// Code page 932 decoding: each OS has its own converter (iconv, the
// Windows API), and both must give the same characters, including where
// the bytes are not valid Shift-JIS; the common characters that are read
// without the converter must come out as the converter would give them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_decoding.h"
#include "support/test_text.h"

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

// The plain path: the whole text through the system's converter.
std::u32string ConvertWhole(std::string_view bytes) {
  SystemCp932Converter converter;
  std::u32string text(bytes.size(), U'\0');
  text.resize(converter.Convert(bytes, text.data()));
  return text;
}

// Decodes `texts` joined, each after a line end, with and without the
// fast path; on a difference, names the first text that shows it.
void ExpectSameAsConverter(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += "\n" + text;
  if (DecodeCp932(joined) == ConvertWhole(joined)) return;
  for (const std::string& text : texts) {
    const std::u32string decoded = DecodeCp932("\n" + text);
    const std::u32string expected = ConvertWhole("\n" + text);
    if (decoded != expected) {
      ADD_FAILURE() << "bytes 0A " << Hex(text) << "\n  decoded  "
                    << Utf8(decoded) << "\n  expected " << Utf8(expected);
      return;
    }
  }
  ADD_FAILURE() << "the texts differ only when joined";
}

TEST(Cp932Test, FastPathAgreesWithTheConverterOnEveryByteAndPair) {
  for (int a = 0; a < 256; ++a) {
    const std::string single(1, static_cast<char>(a));
    SCOPED_TRACE("single byte " + Hex(single));
    EXPECT_EQ(DecodeCp932(single), ConvertWhole(single));
    for (int b = 0; b < 256; ++b) {
      const std::string pair = single + static_cast<char>(b);
      if (DecodeCp932(pair) != ConvertWhole(pair)) {
        ADD_FAILURE() << "pair " << Hex(pair);
        return;
      }
    }
  }
}

TEST(Cp932Test, FastPathAgreesWithTheConverterOnPairsInContext) {
  // What stands before and after a pair decides where its characters
  // start: ASCII, pairs read here and by the converter (譜 ends in a byte
  // that could lead), and lone bytes that may or may not join it.
  const std::string_view before[] = {"",         "A",        "\x82\xA0",
                                     "\x95\x88", "\x8A\x79", "\x81",
                                     "\xFD",     "\xB1"};
  const std::string_view after[] = {"",         "@",        "\x82\xA0",
                                    "\x95\x88", "\x8A\x79", "\x81",
                                    "\x82"};
  for (std::string_view prefix : before) {
    for (std::string_view suffix : after) {
      SCOPED_TRACE("between " + Hex(prefix) + " and " + Hex(suffix));
      for (int a = 0; a < 256; ++a) {
        std::vector<std::string> texts;
        for (int b = 0; b < 256; ++b) {
          texts.push_back(std::string(prefix) + static_cast<char>(a) +
                          static_cast<char>(b) + std::string(suffix));
        }
        ExpectSameAsConverter(texts);
      }
    }
  }
}

TEST(Cp932Test, FastPathAgreesWithTheConverterOnLongMixedText) {
  // Runs longer than the fast path's blocks, with kanji at every offset
  // from a block's end, and converter stretches that run into the next
  // block.
  std::vector<std::string> texts;
  for (int offset = 0; offset < 12; ++offset) {
    std::string text(250 + offset, 'C');
    for (int k = 0; k < 40; ++k) text += "\x82\xC7\x95\x88\x83\x68\xE9\x9F";
    text += "\x8B\x78" "4\x8A\x79\x82";
    texts.push_back(text);
  }
  ExpectSameAsConverter(texts);
}

}  // namespace
}  // namespace gakufu

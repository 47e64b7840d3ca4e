// Choosing a score's encoding and decoding it; undecodable bytes never stop
// a run.
#include "platform/text_decoding.h"

#include <gtest/gtest.h>

#include "platform/text_reader.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

TEST(DecodeScoreBytesTest, DetectsTheEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string text;
  };
  const Case cases[] = {
      {"empty", "", U""},
      {"ascii", "C4 r8", U"C4 r8"},
      {"shift-jis", "\x82\xc7\x82\xea\x82\xdd\x34", U"どれみ4"},
      {"shift-jis katakana and full-width digit", "\x83\x68\x82\x50", U"ド１"},
      {"shift-jis half-width katakana", "\xb1", U"ｱ"},
      {"utf-8 without mark", "どれみ4", U"どれみ4"},
      {"utf-8 with mark", "\xEF\xBB\xBF" "ど", U"ど"},
      {"utf-8 mark then ascii", "\xEF\xBB\xBF" "C", U"C"},
      {"utf-16 little-endian", std::string("\xFF\xFE\x69\x30\x34\x00", 6), U"ど4"},
      {"utf-16 big-endian", std::string("\xFE\xFF\x30\x69\x00\x34", 6), U"ど4"},
      {"utf-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\xB5\xDC", 6), U"\U0001F4B5"},
      {"utf-16 odd byte at the end", std::string("\xFF\xFE\x34\x00\x35", 5), U"4\uFFFD"},
      {"utf-16 lone surrogate", std::string("\xFF\xFE\x00\xD8\x34\x00", 6), U"\uFFFD4"},
      // Not valid UTF-8 throughout, so read as Shift-JIS: E3 81, A9, 80.
      {"utf-8 with one bad byte", "ど\x80", U"\u7E3A\uFF69\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(DecodeScoreBytes(c.bytes)), Utf8(c.text));
  }
}

TEST(DecodeScoreBytesTest, UndecodableShiftJisBytesBecomeReplacementCharacters) {
  // 0xA0 and 0xFD to 0xFF start no character; 0x82 at the end is cut off.
  const std::u32string text = DecodeScoreBytes("\xA0" "C\xFF" "D\x82");
  EXPECT_EQ(Utf8(text), Utf8(U"\uFFFDC\uFFFDD\uFFFD"));
}

TEST(DecodeUtf8Test, EachBadByteBecomesOneReplacementCharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string text;
  };
  const Case cases[] = {
      {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"cut off", "A\xE3\x81", U"A\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"four bytes", "\xF0\x9F\x92\xB5", U"\U0001F4B5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(DecodeUtf8(c.bytes)), Utf8(c.text));
  }
}

TEST(StringTextReaderTest, SplitsLinesAtEveryKindOfLineEnd) {
  StringTextReader reader(U"a\r\nb\nc\rd\r\n\r\ne");
  std::vector<std::u32string> lines;
  while (!reader.AtEndOfStream()) lines.emplace_back(reader.ReadLine());
  const std::vector<std::u32string> expected = {U"a", U"b", U"c", U"d", U"", U"e"};
  EXPECT_EQ(lines, expected);

  StringTextReader trailing(U"a\n");
  EXPECT_EQ(trailing.ReadLine(), U"a");
  EXPECT_TRUE(trailing.AtEndOfStream());
}

}  // namespace
}  // namespace gakufu

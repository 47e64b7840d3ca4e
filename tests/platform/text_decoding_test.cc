// Choosing a score's encoding and decoding it; undecodable bytes never stop
// a run.
#include "platform/text_decoding.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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

// The score decoder reads UTF-8 through fast paths for ASCII runs and for
// three-byte characters; the plain lenient decoder steps one sequence at a
// time. Both must agree on every byte string: the score is UTF-8 exactly
// when the plain decoder finds nothing to replace and some character took
// more than one byte.
std::u32string PlainScoreDecoding(std::string_view bytes) {
  const std::u32string utf8 = DecodeUtf8(bytes);
  const bool valid = EncodeUtf8(utf8) == bytes;
  if (valid && utf8.size() < bytes.size()) return utf8;
  return DecodeCp932(bytes);
}

TEST(DecodeScoreBytesTest, AgreesWithThePlainDecoderOnGeneratedBytes) {
  // Pieces a score could hold, and pieces that break UTF-8 in every way the
  // fast paths test for.
  const std::vector<std::string> pieces = {
      "\xE3\x81\xA9",                      // ど
      "\xEF\xBC\x83",                      // ＃
      "\xE0\xA0\x80", "\xED\x9F\xBF",     // U+0800, U+D7FF
      "\xEE\x80\x80", "\xEF\xBF\xBF",     // U+E000, U+FFFF
      "\xEF\xBF\xBD",                      // U+FFFD itself
      "\xC3\xA9", "\xDF\xBF",              // two bytes
      "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",  // U+10000, U+10FFFF
      "\xE3\x81", "\xE3", "\xF0\x9F\x92",     // cut off
      "\xC0\xAF", "\xE0\x80\xAF", "\xE0\x9F\xBF",  // overlong
      "\xF0\x80\x80\xAF",
      "\xED\xA0\x80", "\xED\xBF\xBF",     // surrogates
      "\xF4\x90\x80\x80",                  // above U+10FFFF
      "\x80", "\xBF", "\xF8", "\xFF",          // never a lead
      "\xE3\x41\x81", "\xE3\x81\xC1",       // continuation missing
      "\x82\xC7",                          // Shift-JIS ど
  };
  std::mt19937 random(12345);
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const std::size_t piece_count = below(8);
    for (std::size_t i = 0; i < piece_count; ++i) {
      // ASCII runs of every length around the eight-byte stride.
      bytes.append(below(18), static_cast<char>('0' + below(10)));
      // Mostly valid pieces, so that many strings stay UTF-8.
      bytes += pieces[below(4) == 0 ? below(pieces.size()) : below(11)];
    }
    bytes.append(below(18), 'a');
    if (below(4) == 0 && !bytes.empty()) {  // one byte changed
      bytes[below(bytes.size())] = static_cast<char>(below(256));
    }
    if (below(4) == 0) bytes.resize(below(bytes.size() + 1));  // cut short
    // Marks choose the encoding before any of this.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0 ||
        bytes.rfind("\xFE\xFF", 0) == 0)
      continue;
    const std::u32string expected = PlainScoreDecoding(bytes);
    const std::u32string decoded = DecodeScoreBytes(bytes);
    if (decoded != expected) {
      ADD_FAILURE() << "bytes " << Hex(bytes) << "\n  decoded  " << Utf8(decoded)
                    << "\n  expected " << Utf8(expected);
      return;
    }
  }
}

}  // namespace
}  // namespace gakufu

// Random scores made of the pieces that every stage reacts to, for tests
// that hold two readings of a score against each other.
#ifndef GAKUFU_TESTS_SUPPORT_GENERATED_SCORES_H_
#define GAKUFU_TESTS_SUPPORT_GENERATED_SCORES_H_

#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace gakufu {

// Pieces of scores that every stage reacts to, written as a writer would.
inline constexpr std::u32string_view kPieces[] = {
    U"ど", U"れ", U"み", U"ふぁ", U"そ", U"ら", U"し", U"休", U"d", U"e",
    U"4", U"8", U"16", U"3", U"5", U"0", U"+", U"ー", U"#", U"♭", U"=",
    U"（", U"）", U"(", U")", U"＊", U"*", U"1", U"2", U"「", U"」", U"：",
    U"同", U"＊1「", U"＊2「", U"＊1「同」", U"＊2「同」", U"S", U"ｓ", U"|", U"　", U" ", U"\n", U"\r\n", U"\r", U"\n",
    U"\nぱーと", U"\nパート1\n", U"\nぱーと０\n", U"\nぱーと10\n",
    U"\nぱーと17", U"\nここから読まない", U"\nここまで\n", U"りずむ", U"ばす",
    U"すね", U"くは", U"さいど", U"ろた", U"ぴあの", U"ぎたー", U"Ｃｍ7",
    U"Ｇ", U"仮", U"楽器", U"てんぽ", U"長", U"さ", U"あ", U"だ", U"おく",
    U"おくたーぶ", U"こーらす", U"間", U"わ", U"ん", U"\t", U"😀"};

inline std::u32string RandomScore(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> count(0, 200);
  std::u32string score;
  for (int n = count(random); n > 0; --n) score += kPieces[piece(random)];
  return score;
}

}  // namespace gakufu

#endif  // GAKUFU_TESTS_SUPPORT_GENERATED_SCORES_H_

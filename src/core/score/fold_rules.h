// The folding rules that turn a score's characters into the normalised
// notation, written out readably; the score reader works them into a table
// at compile time.
#ifndef GAKUFU_SCORE_FOLD_RULES_H_
#define GAKUFU_SCORE_FOLD_RULES_H_

namespace gakufu {

// The folding rules, in their order, for one character: each rule sees
// the result of the ones before it. Gives the folded character, or
// kDropped. The comment marks "(" and ")" come out as
// they are; the caller keeps the comment state.
inline constexpr char32_t kDropped = 0xFFFFFFFF;

constexpr char32_t FoldRules(char32_t c) {
  if (c >= U'a' && c <= U'z') c -= 32;
  // Katakana ァ to ン become the hiragana 0x60 below (ヴ, ヵ, ヶ stay).
  if (c >= U'\u30A1' && c <= U'\u30F3') c -= 0x60;
  if (c >= U'\uFF10' && c <= U'\uFF19') c = U'0' + (c - U'\uFF10');
  switch (c) {
    case U'＃': c = U'#'; break;
    case U'！': case U'♭': c = U'!'; break;
    case U'＋': case U'ー': c = U'+'; break;
    case U'＝': c = U'='; break;
    default: break;
  }
  if (c == U'あ') c = U'上';
  if (c == U'だ') c = U'下';
  if (c == U'き') c = U'休';
  if (c == U' ' || c == U'\u3000' || c == U'ぁ') return kDropped;
  switch (c) {
    case U'ど': c = U'C'; break;
    case U'れ': c = U'D'; break;
    case U'み': c = U'E'; break;
    case U'ふ': c = U'F'; break;
    case U'そ': c = U'G'; break;
    case U'ら': c = U'A'; break;
    case U'し': c = U'B'; break;
    default: break;
  }
  if (c == U'休' || c == U'R') c = U'H';
  switch (c) {
    case U'（': c = U'('; break;
    case U'）': c = U')'; break;
    case U'＊': c = U'*'; break;
    case U'：': case U'「': c = U':'; break;
    case U'」': c = U']'; break;
    case U'Ｓ': case U'ｓ': c = U'S'; break;
    default: break;
  }
  return c;
}

}  // namespace gakufu

#endif  // GAKUFU_SCORE_FOLD_RULES_H_

// Folding the score's characters and distributing its lines over parts.
#include "score/score_reader.h"

#include <array>
#include <cstddef>

#include "score/leading_number.h"

namespace gakufu {
namespace {

// The folded forms of the skip-region markers and the part word.
constexpr std::u32string_view kSkipStart = U"ここかA読まない";
constexpr std::u32string_view kSkipEnd = U"ここまで";
constexpr std::u32string_view kPartWord = U"ぱ+と";

// The folding rules, in their order, for one character: each rule sees
// the result of the ones before it. Gives the folded character, or
// kDropped. The comment marks "(" and ")" come out as
// they are; the caller keeps the comment state.
constexpr char32_t kDropped = 0xFFFFFFFF;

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

// The rules only touch characters of three blocks and two single ones;
// the blocks are folded once, at compile time, into tables.
template <char32_t kFirst, std::size_t kSize>
struct FoldBlock {
  static constexpr std::array<char32_t, kSize> Make() {
    std::array<char32_t, kSize> table{};
    for (std::size_t i = 0; i < kSize; ++i)
      table[i] = FoldRules(kFirst + static_cast<char32_t>(i));
    return table;
  }
  static constexpr std::array<char32_t, kSize> kTable = Make();
  static bool Contains(char32_t c) { return c - kFirst < kSize; }
  static char32_t Fold(char32_t c) { return kTable[c - kFirst]; }
};
using AsciiBlock = FoldBlock<0, 0x80>;
using KanaBlock = FoldBlock<0x3000, 0x100>;      // blanks, brackets, kana
using FullWidthBlock = FoldBlock<0xFF00, 0x60>;  // full-width forms

char32_t Fold(char32_t c) {
  if (AsciiBlock::Contains(c)) return AsciiBlock::Fold(c);
  if (KanaBlock::Contains(c)) return KanaBlock::Fold(c);
  if (FullWidthBlock::Contains(c)) return FullWidthBlock::Fold(c);
  if (c == U'♭') return U'!';
  if (c == U'休') return U'H';
  return c;
}

// Folds every character of `line` onto the end of *out, keeping the
// comment state across calls.
void FoldLine(std::u32string_view line, bool* in_comment, std::u32string* out) {
  // No character folds into more than two ("D" becomes "~D"): room is made
  // for a block at a time and filled through a pointer, then trimmed to
  // what was written. Blocks keep the spare room small on a huge line.
  constexpr std::size_t kBlock = 1 << 16;
  bool comment = *in_comment;
  for (std::size_t done = 0; done < line.size(); done += kBlock) {
    const std::u32string_view block = line.substr(done, kBlock);
    const std::size_t start = out->size();
    out->resize(start + 2 * block.size());
    char32_t* const first = out->data() + start;
    char32_t* next = first;
    for (char32_t c : block) {
      c = Fold(c);
      if (c == kDropped) continue;
      if (c == U'(') comment = true;
      if (c == U')') comment = false;
      if (comment) continue;
      if (c == U'D' || c == U'E') *next++ = U'~';
      *next++ = c;
    }
    out->resize(start + static_cast<std::size_t>(next - first));
  }
  *in_comment = comment;
}

bool StartsWith(std::u32string_view text, std::u32string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ScoreReader::ScoreReader(PartTable* parts) : parts_(parts) {
  for (int slot = 1; slot < kSlotCount; ++slot) (*parts_)[slot].clear();
}

void ScoreReader::ReadLine(std::u32string_view line) {
  // The line is folded straight onto the end of the current part and taken
  // back off when it turns out to be a marker or a part switch: most lines
  // stay, and this saves copying each of them once more.
  std::u32string& part = (*parts_)[current_part_];
  const std::size_t start = part.size();
  FoldLine(line, &in_comment_, &part);
  const std::u32string_view folded = std::u32string_view(part).substr(start);
  if (StartsWith(folded, kSkipStart)) in_skip_region_ = true;
  if (StartsWith(folded, kSkipEnd)) {
    in_skip_region_ = false;
    part.resize(start);
    return;
  }
  if (in_skip_region_) {
    part.resize(start);
    return;
  }
  if (StartsWith(folded, kPartWord)) {
    // Only the four characters after the word are read: ぱーと00016 is 1.
    const double n = LeadingNumber(folded.substr(kPartWord.size(), 4));
    part.resize(start);
    const double slot = n > 16 ? 0 : n;
    if (slot >= 0) current_part_ = static_cast<int>(MakeWhole(slot));
  }
}

int ReadScore(TextReader& reader, PartTable& parts) {
  ScoreReader score_reader(&parts);
  while (!reader.AtEndOfStream()) score_reader.ReadLine(reader.ReadLine());
  reader.Close();
  return CountTracks(parts);
}

std::u32string FoldText(std::u32string_view text) {
  std::u32string out;
  bool in_comment = false;
  FoldLine(text, &in_comment, &out);
  return out;
}

}  // namespace gakufu

// Folding the score's characters and distributing its lines over parts.
#include "score/score_reader.h"

#include "score/leading_number.h"

namespace gakufu {
namespace {

// The folded forms of the skip-region markers and the part word.
constexpr std::u32string_view kSkipStart = U"ここかA読まない";
constexpr std::u32string_view kSkipEnd = U"ここまで";
constexpr std::u32string_view kPartWord = U"ぱ+と";

// Applies the folding rules, in their order, to one character and appends
// what is kept. Each rule sees the result of the ones before it.
void FoldCharacter(char32_t c, bool* in_comment, std::u32string* out) {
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
  if (c == U' ' || c == U'\u3000' || c == U'ぁ') return;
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
  if (c == U'(') *in_comment = true;
  if (c == U')') *in_comment = false;
  if (*in_comment) return;
  if (c == U'D' || c == U'E') out->push_back(U'~');
  out->push_back(c);
}

bool StartsWith(std::u32string_view text, std::u32string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ScoreReader::ScoreReader(PartTable* parts) : parts_(parts) {
  for (int slot = 1; slot < kSlotCount; ++slot) (*parts_)[slot].clear();
}

void ScoreReader::ReadLine(std::u32string_view line) {
  line_.clear();
  for (char32_t c : line) FoldCharacter(c, &in_comment_, &line_);
  if (StartsWith(line_, kSkipStart)) in_skip_region_ = true;
  if (StartsWith(line_, kSkipEnd)) {
    in_skip_region_ = false;
    line_.clear();
  }
  if (in_skip_region_) return;
  if (StartsWith(line_, kPartWord)) {
    // Only the four characters after the word are read: ぱーと00016 is 1.
    const double n =
        LeadingNumber(std::u32string_view(line_).substr(kPartWord.size(), 4));
    const double slot = n > 16 ? 0 : n;
    if (slot >= 0) current_part_ = static_cast<int>(MakeWhole(slot));
    return;
  }
  (*parts_)[current_part_] += line_;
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
  for (char32_t c : text) FoldCharacter(c, &in_comment, &out);
  return out;
}

}  // namespace gakufu

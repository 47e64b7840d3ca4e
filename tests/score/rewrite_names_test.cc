// Instrument names, chord symbols and the stock drum pattern, written as a
// user writes them and folded by the reader before rewriting.
#include "score/rewrite_names.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "score/score_reader.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

// Rewrites one part text as slot 1.
std::u32string Rewrite(std::u32string_view folded) {
  PartTable parts;
  parts[1] = folded;
  // RewriteNames returns the slots whose rewriting the budget stopped; with the default budget
  // none may be, so an empty list is expected.
  EXPECT_TRUE(RewriteNames(parts).empty());
  return parts[1];
}

// Moves each hiragana from ぁ to ん up by 0x60 into the katakana block and leaves every other
// character as it is, so each name can also be tried in katakana.
std::u32string ToKatakana(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out)
    if (c >= U'ぁ' && c <= U'ん') c += 0x60;
  return out;
}

// The written text goes through FoldText first, so keys are matched against folded text; where
// keys overlap, the longest one starting at a position wins, as とらんぺっとみゅーと gives 楽器59 rather than
// 楽器56 and a leftover.
TEST(RewriteNamesTest, ReplacesTheLongestNameAtEachPosition) {
  struct Case {
    std::u32string_view written;
    std::u32string_view expected;
  };
  const Case cases[] = {
      {U"ぴあのどそみ", U"楽器0CG~E"},
      {U"ぱいぷおるがん", U"楽器19"},
      {U"てぃんくるべる", U"楽器112"},
      {U"ぎたーおーばーどらいぶ", U"楽器29"},
      {U"ぱんふるーと", U"楽器75"},
      {U"はーぷしこーど", U"楽器6"},
      {U"とらんぺっとみゅーと", U"楽器59"},
      // The longer key is cut off by the end of the text.
      {U"とらんぺっとみ", U"楽器56~E"},
      {U"ぴあ", U"ぴ上"},
      // Scanning goes on right after a replaced name.
      {U"ぎたーはーもにか", U"楽器24楽器22"},
      {U"琴8", U"楽器1078"},
      {U"かべる", U"か楽器14"},
      {U"ドレミ4", U"C~D~E4"},
      {U"Ｇ７4", U"B0D0F0G4"},
      {U"Ｃ7", U"E0G0B!0C"},
      {U"Ｃ2", U"E0G0C2"},
      {U"Ｂ♭ｍ７", U"D!0F0A!0B!"},
      {U"Ｂ！Ｍ7", U"D0F0A0B!"},
      {U"Ｃ＃", U"E0G0C#"},
      {U"Ｄ♭", U"F#0A0D!"},
      // Half-width letters are no part of a symbol.
      {U"ＣM7", U"E0G0CM7"},
      {U"Ｃm", U"E0G0CM"},
      {U"ＣＭ７Ｃ", U"E0G0B0CE0G0C"},
      {U"Ｅ!ｍ7Ａ!", U"G!0B!0上D!0下E!~E!0上C0下A!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.written));
    EXPECT_EQ(Utf8(Rewrite(FoldText(c.written))), Utf8(c.expected));
  }
}

TEST(RewriteNamesTest, EveryInstrumentNameSelectsItsProgram) {
  struct Case {
    std::u32string_view written;
    int program;
  };
  const Case cases[] = {
      {U"ぴあの", 0},           {U"えれぴ", 4},
      {U"はーぷしこーど", 6},   {U"ちぇんばろ", 6},
      {U"ちぇれすた", 8},       {U"びぶらふぉん", 11},
      {U"まりんば", 12},        {U"しろふぉん", 13},
      {U"べる", 14},            {U"どぅしまー", 15},
      {U"おるがん", 16},        {U"ぱいぷおるがん", 19},
      {U"あこーでぃおん", 21},  {U"はーもにか", 22},
      {U"ぎたー", 24},          {U"えれきぎたー", 26},
      {U"ぎたーおーばーどらいぶ", 29},
      {U"ぎたーはーもにくす", 31},
      {U"うっどべーす", 32},    {U"えれきべーす", 33},
      {U"べーすすらっぷ", 36},  {U"しんせべーす", 38},
      {U"ばいおりん", 40},      {U"ヴァイオリン", 40},
      {U"びおら", 41},          {U"ヴィオラ", 41},
      {U"ちぇろ", 42},          {U"こんとらばす", 43},
      {U"弦のきざみ", 44},      {U"ぴちかーと", 45},
      {U"はーぷ", 46},          {U"てぃんぱに", 47},
      {U"弦合奏", 49},          {U"しんせすとりんぐす", 50},
      {U"しんせぼいすあ", 52},  {U"しんせぼいすお", 53},
      {U"おーけすとらひっと", 55},
      {U"とらんぺっと", 56},    {U"とろんぼーん", 57},
      {U"てゅーば", 58},        {U"とらんぺっとみゅーと", 59},
      {U"ふれんちほるん", 60},  {U"ぶらす合奏", 61},
      {U"しんせぶらす", 62},    {U"そぷらのさっくす", 64},
      {U"あるとさっくす", 65},  {U"てなーさっくす", 66},
      {U"さっくす", 66},        {U"ばりとんさっくす", 67},
      {U"おーぼえ", 68},        {U"いんぐりっしゅほるん", 69},
      {U"ふぁごっと", 70},      {U"くらりねっと", 71},
      {U"ぴっころ", 72},        {U"ふるーと", 73},
      {U"りこーだー", 74},      {U"ぱんふるーと", 75},
      {U"びんをふいた音", 76},  {U"びんを吹いた音", 76},
      {U"尺八", 77},            {U"ほいっする", 78},
      {U"おかりな", 79},        {U"すくえあ波", 80},
      {U"のこぎり波", 81},      {U"したーる", 104},
      {U"ばんじょー", 105},     {U"三味線", 106},
      {U"琴", 107},             {U"かりんば", 108},
      {U"ばぐぱいぷ", 109},     {U"ふぃどる", 110},
      {U"てぃんくるべる", 112},
  };
  // Pins the case count, so that a row dropped from the list shows up here.
  static_assert(std::size(cases) == 72);
  for (const Case& c : cases) {
    const std::string program = "楽器" + std::to_string(c.program);
    // The hiragana and the katakana spelling must both fold to the same key and select the same
    // program.
    for (const std::u32string& written :
         {std::u32string(c.written), ToKatakana(c.written)}) {
      SCOPED_TRACE(Utf8(written));
      EXPECT_EQ(Utf8(Rewrite(FoldText(written))), program);
    }
  }
}

// The pitches of a chord group, in semitones above the C that starts the
// current octave; "上" and "下" move by an octave.
struct ChordGroup {
  // Semitones above the C of the starting octave, with each 上 or 下 already applied.
  std::vector<int> pitches;  // in writing order, the root last
  // One per "0" in the text; a chord of n tones is expected to join n - 1.
  int members_joined = 0;    // "0" marks
  // The net octave shift left after the text, zero when every 上 is undone by a 下.
  int octave_at_end = 0;
};

// Reads a rewritten chord group character by character: "E0G0C" gives pitches 4, 7 and 0 with two
// members joined, and "G!0B!0上D!0下E!" gives 6, 10, 13 and 3 with three joined and an octave of 0
// at the end.
ChordGroup ParseGroup(std::u32string_view text) {
  // Indexed by the letter minus A, so A maps to 9, C to 0 and G to 7.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  ChordGroup group;
  int octave = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'上') {
      octave += 12;
    } else if (c == U'下') {
      octave -= 12;
    } else if (c == U'0') {
      ++group.members_joined;
    } else if (c >= U'A' && c <= U'G') {
      int pitch = kSemitone[c - U'A'];
      // A letter at the end of the text reads a NUL as its follower, so nothing past the end is
      // read; a # or ! is consumed with its letter and moves the pitch by one.
      const char32_t accidental = i + 1 < text.size() ? text[i + 1] : U'\0';
      if (accidental == U'#' || accidental == U'!') {
        pitch += accidental == U'#' ? 1 : -1;
        ++i;
      }
      group.pitches.push_back(pitch + octave);
    } else {
      EXPECT_EQ(c, U'~') << "unexpected character in " << Utf8(text);
    }
  }
  group.octave_at_end = octave;
  return group;
}

// Every root with every chord kind, followed by the length 4, must become one group: the root
// sounded last, one "0" fewer than the tones, octave moves that cancel, pitches within the two
// octaves above C, and the pitch classes of the root plus each interval.
TEST(RewriteNamesTest, ChordSymbolsSoundTheirTonesWithTheRootLast) {
  struct Root {
    std::u32string_view written;
    int pitch;
  };
  const Root roots[] = {
      {U"Ｃ", 0},   {U"Ｄ", 2},   {U"Ｅ", 4},   {U"Ｆ", 5},  {U"Ｇ", 7},
      {U"Ａ", 9},   {U"Ｂ", 11},  {U"Ｂ♭", 10}, {U"Ｅ！", 3}, {U"Ａ!", 8},
  };
  struct Kind {
    std::u32string_view written;
    std::vector<int> intervals;
  };
  const Kind kinds[] = {
      {U"", {0, 4, 7}},
      {U"ｍ", {0, 3, 7}},
      {U"７", {0, 4, 7, 10}},
      {U"ｍ7", {0, 3, 7, 10}},
      {U"Ｍ７", {0, 4, 7, 11}},
  };
  for (const Root& root : roots) {
    for (const Kind& kind : kinds) {
      const std::u32string written =
          std::u32string(root.written) + std::u32string(kind.written) + U"4";
      SCOPED_TRACE(Utf8(written));
      const std::u32string group = Rewrite(FoldText(written));
      ASSERT_TRUE(group.ends_with(U"4"));
      const ChordGroup parsed =
          ParseGroup(std::u32string_view(group).substr(0, group.size() - 1));
      ASSERT_EQ(parsed.pitches.size(), kind.intervals.size());
      EXPECT_EQ(parsed.members_joined,
                static_cast<int>(kind.intervals.size()) - 1);
      EXPECT_EQ(parsed.octave_at_end, 0);
      EXPECT_EQ(parsed.pitches.back(), root.pitch);
      std::vector<int> classes;
      for (int p : parsed.pitches) {
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 24);
        classes.push_back(p % 12);
      }
      std::vector<int> expected;
      for (int interval : kind.intervals)
        expected.push_back((root.pitch + interval) % 12);
      std::sort(classes.begin(), classes.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(classes, expected);
    }
  }
}

TEST(RewriteNamesTest, StockDrumPatternPlaysFourBarsInOctaveThree) {
  // 仮 expands to the stock pattern; its first three characters, おく3, set the octave, so the walk
  // below begins at index 3.
  const std::u32string pattern = Rewrite(U"仮");
  EXPECT_EQ(pattern.size(), 127u);
  ASSERT_TRUE(pattern.starts_with(U"おく3"));

  // Steps by key number: a note not followed by "0" or a rest ends a step.
  std::vector<std::vector<int>> steps;
  std::vector<int> step;
  // Key number of the C that starts octave three; 上 and 下 shift it by 12.
  int base = 36;
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};
  for (std::size_t i = 3; i < pattern.size(); ++i) {
    const char32_t c = pattern[i];
    if (c == U'上') base += 12;
    if (c == U'下') base -= 12;
    // Each H is a rest and counts as a step of its own with no keys; it is no letter, so the loop
    // then goes on to the next character.
    if (c == U'H') steps.push_back({});
    if (c < U'A' || c > U'G') continue;
    int key = base + kSemitone[c - U'A'];
    if (i + 1 < pattern.size() && pattern[i + 1] == U'#') {
      ++key;
      ++i;
    }
    step.push_back(key);
    // A following "0" joins the next note into the same step and is skipped; otherwise the step is
    // closed and sorted, so the writing order inside a chord does not matter.
    if (i + 1 < pattern.size() && pattern[i + 1] == U'0') {
      ++i;
    } else {
      std::sort(step.begin(), step.end());
      steps.push_back(step);
      step.clear();
    }
  }
  // No step may be left open at the end, and the octave moves must cancel back to 36.
  EXPECT_TRUE(step.empty());
  EXPECT_EQ(base, 36);

  using Bar = std::vector<std::vector<int>>;
  const std::vector<int> rest;
  // Eight steps per bar; the second bar differs from the first only in its second step, and the
  // fourth only in its fourth, seventh and eighth.
  const Bar bar1 = {
      {36}, rest, {40, 42}, {36}, {36, 51}, {42}, {36, 40, 42}, {36, 51}};
  Bar bar2 = bar1;
  bar2[1] = {42};
  const Bar bar4 = {
      {36}, rest, {40, 42}, {36, 42}, {36, 51}, {42}, {36, 40}, {36, 43, 46}};
  Bar expected;
  for (const Bar* bar :
       std::initializer_list<const Bar*>{&bar1, &bar2, &bar1, &bar4})
    expected.insert(expected.end(), bar->begin(), bar->end());
  EXPECT_EQ(steps, expected);
}

// Slot 0 stays as written though it holds names; slots 1 and 16 are rewritten, and the empty slots
// stay empty.
TEST(RewriteNamesTest, RewritesPartsOneToSixteenOnly) {
  PartTable parts;
  parts[0] = U"ぴ上の仮Ｃ";
  parts[1] = U"ぴ上の";
  parts[10] = FoldText(U"かべる");
  parts[16] = U"Ｃ4";
  EXPECT_TRUE(RewriteNames(parts).empty());
  EXPECT_EQ(Utf8(parts[0]), Utf8(U"ぴ上の仮Ｃ"));
  EXPECT_EQ(Utf8(parts[1]), Utf8(U"楽器0"));
  EXPECT_EQ(Utf8(parts[10]), Utf8(U"か楽器14"));
  EXPECT_EQ(Utf8(parts[16]), Utf8(U"E0G0C4"));
  for (int slot : {2, 9, 11, 15}) EXPECT_TRUE(parts[slot].empty());
}

// The budget bounds growth over the original length. Each 仮 grows by 126 characters, so two
// patterns use 252 of 297 and a third would reach 378: that 仮 and all after it stay as written and
// slot 4 is reported. Names that do not grow, as ぴ上の in slot 7, are rewritten even then.
TEST(RewriteNamesTest, StopsRewritingAPartThatWouldOutgrowTheBudget) {
  const std::u32string pattern = Rewrite(U"仮");
  struct Case {
    const char* name;
    std::u32string text;
    std::size_t budget;
    std::u32string expected;
    bool cut;
  };
  const Case cases[] = {
      {"third pattern crosses", U"仮仮仮", 297, pattern + pattern + U"仮",
       true},
      {"budget used up exactly", U"仮仮", 252, pattern + pattern, false},
      {"names after the stop stay", U"ぴ上の仮仮ぴ上の", 132,
       U"楽器0" + pattern + U"仮ぴ上の", true},
      {"program number too long", U"琴", 3, U"琴", true},
      {"shrinking names need no budget", U"ぱいぷおるがんぱいぷおるがん", 0,
       U"楽器19楽器19", false},
      {"what names save pays for the next", U"ぱいぷおるがんぱいぷおるがん琴",
       0, U"楽器19楽器19楽器107", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartTable parts;
    parts[4] = c.text;
    parts[7] = U"ぴ上の";
    ExpansionBudget budget(c.budget);
    const std::vector<int> cut = RewriteNames(parts, budget);
    EXPECT_EQ(Utf8(parts[4]), Utf8(c.expected));
    EXPECT_EQ(Utf8(parts[7]), Utf8(U"楽器0"));
    EXPECT_EQ(cut, c.cut ? std::vector<int>{4} : std::vector<int>{});
  }
}

// One budget for all parts: what the first part takes, the next lacks.
TEST(RewriteNamesTest, PartsShareTheBudget) {
  const std::u32string pattern = Rewrite(U"仮");
  PartTable parts;
  parts[2] = U"仮仮";
  parts[3] = U"琴仮";
  // 256 is two growths of 126 plus 4: slot 2 takes 252, 琴 in slot 3 grows by exactly the 4 left,
  // and the following 仮 cannot be paid for, so only slot 3 is reported.
  ExpansionBudget budget(2 * (pattern.size() - 1) + 4);
  EXPECT_EQ(RewriteNames(parts, budget), std::vector<int>{3});
  EXPECT_EQ(Utf8(parts[2]), Utf8(pattern + pattern));
  EXPECT_EQ(Utf8(parts[3]), Utf8(U"楽器107仮"));
  EXPECT_EQ(budget.left(), 0u);
}

// What RewriteNames must do to one part, written the plain way: every key
// of the table is tried at every position.
struct PlainRewrite {
  std::u32string text;
  bool cut = false;
};

// Tracks projected, the length the text would have if every replacement so far were kept; a
// replacement that grows it past limit ends the walk with the rest copied as written, while one
// that keeps or shrinks the length is always made. Among keys of equal length the first in table
// order wins, since only a strictly longer key replaces it.
PlainRewrite PlainLongestMatchWalk(std::u32string_view text,
                                   std::size_t limit) {
  PlainRewrite result;
  std::size_t projected = text.size();
  for (std::size_t pos = 0; pos < text.size();) {
    const NameRewrite* longest = nullptr;
    for (const NameRewrite& e : NameRewriteTable()) {
      if (text.substr(pos).starts_with(e.key) &&
          (longest == nullptr || e.key.size() > longest->key.size()))
        longest = &e;
    }
    if (longest == nullptr) {
      result.text.push_back(text[pos++]);
      continue;
    }
    // Savings from shrinking names lower projected, which is how a later growing name can be paid
    // for with a budget of zero.
    projected = projected - longest->key.size() + longest->replacement.size();
    if (projected > limit &&
        longest->replacement.size() > longest->key.size()) {
      result.text.append(text.substr(pos));
      result.cut = true;
      return result;
    }
    result.text.append(longest->replacement);
    pos += longest->key.size();
  }
  return result;
}

// Texts packed with keys, parts of keys and the characters keys are made
// of, so that names overlap, run into each other and break off everywhere;
// and long runs of ASCII, which the rewriting passes over in blocks, with
// names right after them.
TEST(RewriteNamesTest, MatchesAPlainLongestMatchWalkOnGeneratedTexts) {
  const std::span<const NameRewrite> table = NameRewriteTable();
  constexpr std::u32string_view kAscii = U"0123456789+~#!|HSXMABCDEFG";
  std::u32string alphabet(kAscii);
  for (const NameRewrite& e : table) alphabet.append(e.key);
  std::mt19937 random(20240611);
  const auto below = [&](std::size_t n) {
    return static_cast<std::size_t>(random() % n);
  };
  for (int round = 0; round < 2000; ++round) {
    std::u32string text;
    const std::size_t pieces = below(40);
    for (std::size_t i = 0; i < pieces; ++i) {
      const std::u32string_view key = table[below(table.size())].key;
      // Four kinds of piece: a whole key, a prefix of one up to all of a key's characters, one
      // character of the alphabet, or a run of up to 49 ASCII characters.
      switch (below(4)) {
        case 0: text.append(key); break;
        case 1: text.append(key.substr(0, below(key.size()) + 1)); break;
        case 2: text.push_back(alphabet[below(alphabet.size())]); break;
        default:
          for (std::size_t n = below(50); n > 0; --n)
            text.push_back(kAscii[below(kAscii.size())]);
          break;
      }
    }
    // Mostly no limit, sometimes a budget that the text may run into.
    const std::size_t budget =
        below(4) == 0 ? below(200) : kDefaultExpansionBudget;
    SCOPED_TRACE(Utf8(text) + " budget " + std::to_string(budget));
    const PlainRewrite expected =
        PlainLongestMatchWalk(text, text.size() + budget);
    PartTable parts;
    parts[3] = text;
    ExpansionBudget part_budget(budget);
    const std::vector<int> cut = RewriteNames(parts, part_budget);
    EXPECT_EQ(Utf8(parts[3]), Utf8(expected.text));
    EXPECT_EQ(cut, expected.cut ? std::vector<int>{3} : std::vector<int>{});
  }
}

}  // namespace
}  // namespace gakufu

// The check of a score: what it finds and where, the places of notes through
// every stage, and its file and notes against the ordinary conversion.
#include "check/check.h"
#include "check/check_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "convert/conversion.h"
#include "platform/text_decoding.h"
#include "score/score_reader.h"
#include "support/files.h"
#include "support/smf_check.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

constexpr std::size_t kFuzzBudget = std::size_t{1} << 16;

std::string Where(const std::optional<SourcePosition>& at) {
  if (!at) return "-";
  return std::to_string(at->line) + ":" + std::to_string(at->column);
}
// A note's place, where line 0 stands for none.
std::string Where(const SourcePosition& at) {
  return Where(at.line == 0 ? std::nullopt : std::optional(at));
}

std::string Listed(const CheckResult& result) {
  std::string list;
  for (const Finding& f : result.findings)
    list += Where(f.at) + " " + f.kind + " " + f.message + "\n";
  return list;
}

// A range as LINE:COLUMN-LINE:COLUMN, the end exclusive.
std::string Range(const std::optional<SourcePosition>& at,
                  const std::optional<SourcePosition>& end) {
  return Where(at) + "-" + Where(end);
}
std::string Range(const SourcePosition& at, const SourcePosition& end) {
  return Where(at) + "-" + Where(end);
}

struct FindingCase {
  std::u32string_view score;
  const char* range;  // "---" for the whole score
  const char* kind;
};

TEST(CheckTest, FindsEachKindWhereItStands) {
  const FindingCase cases[] = {
      {U"どれわみ", "1:3-1:4", "unread_text"},
      {U"どれ\nＸＹみ", "2:1-2:3", "unread_text"},
      {U"楽器200どれ", "1:1-1:6", "command_no_effect"},
      {U"ど てんぽ0 れ", "1:3-1:7", "command_no_effect"},
      {U"音量300ど", "1:1-1:6", "command_no_effect"},
      {U"どおく12れ", "1:2-1:6", "command_no_effect"},
      {U"おくどれ", "1:1-1:3", "command_no_effect"},
      {U"幅9ど", "1:1-1:3", "command_no_effect"},
      {U"残響8ど", "1:1-1:4", "command_no_effect"},
      {U"調性20ど", "1:1-1:5", "command_no_effect"},
      {U"ど\n＊３「同」", "2:4-2:5", "phrase_not_recorded"},
      {U"ど＊ふぁそらしどれ", "1:2-1:3", "phrase_header_abandoned"},
      {U"ど＊０「れ」", "1:2-1:3", "phrase_header_abandoned"},
      {U"ぱーと２ どれみ\nど", "1:6-1:9", "part_line_text"},
      {U"ど\nぱーと０\nれ", "2:1-2:5", "part_not_played"},
      {U"ど\nパート17\nれ", "2:1-2:6", "part_not_played"},
      {U"ど\nぱーと\nれ", "2:1-2:4", "part_not_played"},
      {U"ど（れ\nみ", "1:2-1:3", "unclosed_comment"},
      {U"ど\n  ここから読まない\nれ", "2:3-2:11", "unclosed_skip_region"},
      {U"どSれSみ", "1:4-1:5", "start_marker_no_effect"},
      {U"ぱーと0\nS\nぱーと1\nど", "2:1-2:2", "start_marker_no_effect"},
      {U"おく0ど♭れ", "1:4-1:6", "note_out_of_range"},
      {U"どれ\uFFFDみ", "1:3-1:4", "undecodable_bytes"},
      {U"楽器3", "---", "no_notes"},
      {U"", "---", "no_notes"},
  };
  for (const FindingCase& c : cases) {
    std::vector<std::size_t> undecodable;
    if (c.score.find(U'\uFFFD') != std::u32string_view::npos)
      undecodable = {c.score.find(U'\uFFFD')};
    const CheckResult result = CheckScore(c.score, {}, undecodable);
    int matching = 0;
    for (const Finding& f : result.findings) {
      if (f.kind != c.kind) continue;
      ++matching;
      EXPECT_EQ(Range(f.at, f.end), c.range) << Utf8(c.score);
      EXPECT_FALSE(f.message.empty());
    }
    EXPECT_EQ(matching, 1) << Utf8(c.score) << "\n" << Listed(result);
  }
}

TEST(CheckTest, PartCutAtTheLimitIsFound) {
  ConversionOptions options;
  options.expansion_budget = 40;
  const CheckResult result =
      CheckScore(U"＊1「どれみふぁそらしど」\n＊1「同」＊1「同」＊1「同」＊1「同」",
                 options);
  ASSERT_EQ(result.notices.size(), 1u);
  std::vector<std::string> cut;
  for (const Finding& f : result.findings)
    if (f.kind == "part_cut_at_limit") cut.push_back(Where(f.at));
  EXPECT_EQ(cut, std::vector<std::string>{"2:19"}) << Listed(result);
}

// Blanks, bar lines, punctuation and brackets stand for layout; commands,
// phrases, drum names and the marker are read.
TEST(CheckTest, ScoresWithLayoutAndCommandsHaveNoFinding) {
  const std::u32string_view scores[] = {
      U"てんぽ120 楽器40 音量100\nど、れ。み|ふぁ・そ\t「ら」し!? ・…【ど】",
      U"＊1「どれみ」＊1「同」 長16 どど 強強 み やや弱 ふぁ 上ど下ど おくたーぶ3 ど",
      U"ぴあの Ｃｍ7 Ｇ4 |\nぱーと10\nばす すね くは\nぱーと2 （伴奏）\nりずむ ばす",
      U"どれ S みふぁ 残響3 ぱん4 こーらす2 幅5 調性13 ら",
      // The marker recalled into a higher part is that part's marker, also
      // where it was first scanned.
      U"＊1「どS」れ\nぱーと2\nみ＊1「同」ふぁ",
  };
  for (std::u32string_view score : scores) {
    const CheckResult result = CheckScore(score);
    EXPECT_TRUE(result.findings.empty()) << Utf8(score) << "\n" << Listed(result);
  }
}

struct NotePlace {
  std::u32string_view score;
  std::vector<std::string> at;  // each sounding note's place, in order
  std::vector<std::string> recalled_at;
};

TEST(CheckTest, NotesPointBackThroughEveryStage) {
  const NotePlace cases[] = {
      // A recalled phrase points at its definition and at the recall.
      {U"＊１「どれ」＊１「同」", {"1:4", "1:5", "1:4", "1:5"},
       {"-", "-", "1:10", "1:10"}},
      // A chord symbol's notes all point at the symbol.
      {U"ど Ｃｍ4", {"1:1", "1:3", "1:3", "1:3"}, {"-", "-", "-", "-"}},
      {U"ぱーと10\nばすすね", {"2:1", "2:3"}, {"-", "-"}},
      // Notes before the marker are cut away.
      {U"どれSみ", {"1:4"}, {"-"}},
      {U"ど（コメント\nまだ）れ", {"1:1", "2:4"}, {"-", "-"}},
      {U"ど\r\nれ\rみ\nふぁ", {"1:1", "2:1", "3:1", "4:1"}, {"-", "-", "-", "-"}},
      {U"😀ど𠀋れ", {"1:2", "1:4"}, {"-", "-"}},
      {U"\tど\tれ", {"1:2", "1:4"}, {"-", "-"}},
  };
  for (const NotePlace& c : cases) {
    const CheckResult result = CheckScore(c.score);
    std::vector<std::string> at;
    std::vector<std::string> recalled_at;
    for (const CheckNote& note : result.notes) {
      at.push_back(Where(note.at));
      recalled_at.push_back(Where(note.recalled_at));
    }
    EXPECT_EQ(at, c.at) << Utf8(c.score);
    EXPECT_EQ(recalled_at, c.recalled_at) << Utf8(c.score);
  }
}

// Each note spans its letter through its accidental, length and ties, the
// letters the reader drops after it, or the whole word a stage rewrote.
TEST(CheckTest, NotesKeepTheRangeOfTheirText) {
  const struct {
    std::u32string_view score;
    std::vector<std::string> ranges;
  } cases[] = {
      {U"ふぁ4 ど#8+16 れ", {"1:1-1:4", "1:5-1:11", "1:12-1:13"}},
      {U"ふぁ れ", {"1:1-1:3", "1:4-1:5"}},
      {U"ぱーと10\nばすすね4", {"2:1-2:3", "2:3-2:6"}},
      // A chord symbol's tones, the last with the length written after it.
      {U"Ｃｍ4", {"1:1-1:3", "1:1-1:3", "1:1-1:4"}},
      {U"＊１「どれ」＊１「同」",
       {"1:4-1:5", "1:5-1:6", "1:4-1:5", "1:5-1:6"}},
      // A length written after a recall belongs to the recall's last note,
      // whose range stays in the phrase.
      {U"＊１「ど」＊１「同」4", {"1:4-1:5", "1:4-1:5"}},
  };
  for (const auto& c : cases) {
    const CheckResult result = CheckScore(c.score);
    std::vector<std::string> ranges;
    for (const CheckNote& note : result.notes)
      ranges.push_back(Range(note.at, note.end));
    EXPECT_EQ(ranges, c.ranges) << Utf8(c.score);
  }
}

TEST(CheckTest, TracksAreSummed) {
  const CheckResult result = CheckScore(
      U"てんぽ60 楽器40 ど4 し4\nぱーと2\n楽器0 楽器73 楽器0 上ど2\nぱーと3\nりずむ ばす");
  ASSERT_EQ(result.tracks.size(), 3u);
  const CheckTrack& first = result.tracks[0];
  EXPECT_EQ(first.part, 1);
  EXPECT_EQ(first.programs, std::vector<int>{40});
  EXPECT_EQ(first.notes, 2);
  EXPECT_EQ(first.lowest_key, 60);
  EXPECT_EQ(first.highest_key, 71);
  // The closing rest, then the track's own closing eighth.
  EXPECT_EQ(first.length_ticks, 96 + 96 + 48 + 48);
  // At 60 a minute a quarter note lasts a second, in every track.
  EXPECT_DOUBLE_EQ(first.seconds, 3);
  EXPECT_EQ(result.tracks[1].programs, (std::vector<int>{0, 73}));
  EXPECT_EQ(result.tracks[1].lowest_key, 72);
  EXPECT_DOUBLE_EQ(result.tracks[1].seconds, 3);
  EXPECT_EQ(result.tracks[2].channel, 10);
  EXPECT_EQ(result.tracks[2].lowest_key, 36);
}

TEST(CheckTest, JsonHasTheWholeResult) {
  const CheckResult result = CheckScore(U"楽器200ど\"\n");
  const std::string json = CheckResultJson(result, "曲\"楽譜.txt");
  EXPECT_EQ(json,
            "{\"file\":\"曲\\\"楽譜.txt\",\"track_count\":1,\"notices\":[],"
            "\"tracks\":[{\"part\":1,\"channel\":1,\"programs\":[],\"notes\":1,"
            "\"lowest_key\":60,\"highest_key\":60,\"length_ticks\":144,"
            "\"seconds\":0.75}],"
            "\"notes\":[{\"track\":1,\"part\":1,\"start_tick\":0,"
            "\"length_ticks\":44,\"key\":60,\"velocity\":107,"
            "\"at\":{\"line\":1,\"column\":6},"
            "\"end\":{\"line\":1,\"column\":7},\"recalled_at\":null,"
            "\"recall\":null}],\"recalls\":[],"
            "\"findings\":[{\"at\":{\"line\":1,\"column\":1},"
            "\"end\":{\"line\":1,\"column\":6},"
            "\"kind\":\"command_no_effect\",\"message\":\"" +
                result.findings.at(0).message + "\"}],\"hints\":[]}\n");
}

// A recall inside a recalled phrase keeps its chain. Phrase 1 is "ど＊",
// then grows by "2「同" and recalls itself at X: scanned again, its "＊2「"
// reads a header and its "同" (written at X) recalls phrase 2 from inside
// the recalled text. A later recall of phrase 1 at Y does the same: the
// れ it brings was recalled by the "同" at X, inside the recall at Y.
TEST(CheckTest, NestedRecallsKeepTheirChain) {
  const CheckResult result =
      CheckScore(U"ぱーと1\n＊2「れ」＊1「ど＊＊1「2「同」＊1「同」\n");
  using Chain = std::vector<SourcePosition>;  // innermost first
  std::vector<std::pair<int, Chain>> heard;
  for (const CheckNote& note : result.notes) {
    Chain chain;
    for (std::uint32_t r = note.recall; r != kNoRecall; r = result.recalls.at(r).outer)
      chain.push_back(result.recalls.at(r).at);
    heard.emplace_back(note.key, chain);
  }
  const SourcePosition x{2, 16}, y{2, 21};
  EXPECT_EQ(heard, (std::vector<std::pair<int, Chain>>{
                       {62, {}}, {60, {}},    // phrases 2 and 1 as written
                       {60, {x}}, {62, {x, x}},  // phrase 1 recalled at X
                       {60, {y}}, {62, {x, y}}}));  // and at Y
  EXPECT_EQ(result.notes.back().recalled_at, y);  // the outermost
}

// The sounding note-ons of a file, read from its bytes: track, tick, key,
// velocity.
using NoteOn = std::tuple<int, double, int, int>;
std::vector<NoteOn> NoteOnsOf(const std::string& file) {
  std::vector<NoteOn> ons;
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint8_t>(file.at(i));
  };
  std::size_t pos = 14;
  for (int track = 1; pos < file.size(); ++track) {
    const std::size_t length = std::size_t{byte(pos + 4)} << 24 |
                               byte(pos + 5) << 16 | byte(pos + 6) << 8 |
                               byte(pos + 7);
    std::size_t i = pos + 8;
    const std::size_t end = i + length;
    double tick = 0;
    while (i < end) {
      std::uint32_t delta = 0;
      std::uint8_t b;
      do {
        b = byte(i++);
        delta = delta << 7 | (b & 0x7F);
      } while (b & 0x80);
      tick += delta;
      const std::uint8_t status = byte(i++);
      if (status == 0xFF) {
        i += 2 + byte(i + 1);
      } else if ((status & 0xF0) == 0xC0) {
        i += 1;
      } else {
        if ((status & 0xF0) == 0x90 && byte(i + 1) > 0)
          ons.emplace_back(track, tick, byte(i), byte(i + 1));
        i += 2;
      }
    }
    pos = end;
  }
  return ons;
}

void ExpectSameAsConversion(std::u32string_view score,
                            const ConversionOptions& options,
                            const std::string& name) {
  PartTable parts;
  ReadScore(score, parts);
  const ConversionResult ordinary = ConvertParts(std::move(parts), options);
  const CheckResult result = CheckScore(score, options);
  ASSERT_EQ(Hex(result.midi), Hex(ordinary.midi)) << name;
  EXPECT_EQ(result.notices, ordinary.notices) << name;
  std::vector<NoteOn> listed;
  for (const CheckNote& note : result.notes) {
    listed.emplace_back(note.track, note.start_tick, note.key, note.velocity);
    EXPECT_GT(note.at.line, 0) << name;
    EXPECT_GT(note.length_ticks, 0) << name;
  }
  EXPECT_EQ(listed, NoteOnsOf(ordinary.midi)) << name;
  // The text report's check is the same but for the notes, left out.
  const CheckResult brief =
      CheckScore(score, options, {}, NoteDetail::kTracksOnly);
  EXPECT_TRUE(brief.notes.empty()) << name;
  EXPECT_EQ(Hex(brief.midi), Hex(result.midi)) << name;
  CheckResult without_notes = result;
  without_notes.notes.clear();
  without_notes.recalls.clear();
  EXPECT_EQ(CheckResultJson(brief, name), CheckResultJson(without_notes, name))
      << name;
}

TEST(CheckTest, SameFileAndNotesAsTheConversion) {
  const std::filesystem::path root(GAKUFU_SOURCE_DIR);
  for (const auto& entry : std::filesystem::directory_iterator(root / "examples")) {
    const std::u32string score = DecodeScoreBytes(ReadFile(entry.path()));
    for (bool rewrite : {true, false})
      ExpectSameAsConversion(score, {.rewrite_names = rewrite},
                             entry.path().filename().string());
    // A file cut at its bound lists the notes it kept.
    ExpectSameAsConversion(score, {.max_output_bytes = 600},
                           entry.path().filename().string());
  }
  for (const auto& entry : std::filesystem::directory_iterator(root / "fuzz/corpus")) {
    const std::string bytes = ReadFile(entry.path());
    const std::u32string score = DecodeScoreBytes(bytes.substr(1));
    // At the fuzzer's budget, which the corpus's runaway phrases reach.
    ExpectSameAsConversion(score,
                           {.rewrite_names = (bytes.at(0) & 1) != 0,
                            .expansion_budget = kFuzzBudget},
                           entry.path().filename().string());
  }
}

}  // namespace
}  // namespace gakufu

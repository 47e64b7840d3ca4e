// The traced stages against the fast ones: after every stage the part texts
// must be the same, on the example scores, the fuzz corpus and generated
// scores; and every character must carry a trace.
#include "check/traced_stages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/text_decoding.h"
#include "prep/phrases.h"
#include "prep/rhythm_part.h"
#include "prep/start_marker.h"
#include "score/rewrite_names.h"
#include "score/score_reader.h"
#include "support/files.h"
#include "support/test_text.h"

namespace gakufu::check {
namespace {

void ExpectSameParts(const PartTable& fast, const TracedParts& traced,
                     const char* stage, const std::string& name) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    ASSERT_EQ(traced[slot].at.size(), traced[slot].text.size());
    ASSERT_EQ(Utf8(traced[slot].text), Utf8(fast[slot]))
        << name << ": part " << slot << " after " << stage;
  }
}

// The parts that a stage of the traced pipeline stopped at the budget.
std::vector<int> CutSlots(const StageLog& log, StageEvent event) {
  std::vector<int> slots;
  for (const StageNote& note : log.notes)
    if (note.event == event) slots.push_back(static_cast<int>(note.number));
  return slots;
}

// Runs both pipelines stage by stage, each with a budget of `budget`
// characters.
void CompareStages(std::u32string_view score, bool rewrite,
                   std::size_t budget, const std::string& name) {
  ExpansionBudget fast_budget(budget);
  ExpansionBudget traced_budget(budget);
  StageLog log;
  PartTable fast;
  const int track_count = ReadScore(score, fast);
  TracedParts traced = TraceReadScore(score, log);
  ExpectSameParts(fast, traced, "reading", name);
  if (track_count == 0) return;
  if (rewrite) {
    const std::vector<int> cut = RewriteNames(fast, fast_budget);
    TraceRewriteNames(traced, traced_budget, log);
    ExpectSameParts(fast, traced, "name rewriting", name);
    EXPECT_EQ(CutSlots(log, StageEvent::kRewriteCut), cut) << name;
  }
  const std::vector<int> drums_cut = PrepareRhythmParts(fast, fast_budget);
  TracePrepareRhythmParts(traced, traced_budget, log);
  ExpectSameParts(fast, traced, "rhythm", name);
  EXPECT_EQ(CutSlots(log, StageEvent::kDrumCut), drums_cut) << name;
  const PhraseScanResult phrases = ScanPhrases(fast, fast_budget);
  const int marked = TraceScanPhrases(traced, traced_budget, log);
  ExpectSameParts(fast, traced, "phrases", name);
  ASSERT_EQ(marked, phrases.start_slot) << name;
  EXPECT_EQ(CutSlots(log, StageEvent::kPhraseCut), phrases.cut_short_slots)
      << name;
  EXPECT_EQ(traced_budget.left(), fast_budget.left()) << name;
  if (marked == 0) return;
  const std::vector<int> start_cut = StartFromMarker(fast, marked, fast_budget);
  TraceStartFromMarker(traced, marked, traced_budget, log);
  ExpectSameParts(fast, traced, "start marker", name);
  EXPECT_EQ(CutSlots(log, StageEvent::kStartCut), start_cut) << name;
  EXPECT_EQ(traced_budget.left(), fast_budget.left()) << name;
}

std::vector<std::filesystem::path> ScoreFiles(const char* folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(GAKUFU_SOURCE_DIR) / folder))
    files.push_back(entry.path());
  return files;
}

TEST(TracedStagesTest, MatchTheFastStagesOnExamplesAndCorpus) {
  for (const auto& path : ScoreFiles("examples")) {
    const std::u32string score = DecodeScoreBytes(ReadFile(path));
    CompareStages(score, true, kDefaultExpansionBudget,
                  path.filename().string());
    CompareStages(score, false, kDefaultExpansionBudget,
                  path.filename().string());
  }
  for (const auto& path : ScoreFiles("fuzz/corpus")) {
    const std::string bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    const std::u32string score = DecodeScoreBytes(bytes.substr(1));
    // The fuzzer's budget, which the corpus's runaway phrases reach.
    CompareStages(score, (bytes[0] & 1) != 0, std::size_t{1} << 16,
                  path.filename().string());
    // Low budgets reach every stage's cut-short paths.
    for (std::size_t budget : {0, 40, 300})
      CompareStages(score, (bytes[0] & 1) != 0, budget,
                    path.filename().string());
  }
}

// Pieces of scores that every stage reacts to, written as a writer would.
constexpr std::u32string_view kPieces[] = {
    U"ど", U"れ", U"み", U"ふぁ", U"そ", U"ら", U"し", U"休", U"d", U"e",
    U"4", U"8", U"16", U"3", U"5", U"0", U"+", U"ー", U"#", U"♭", U"=",
    U"（", U"）", U"(", U")", U"＊", U"*", U"1", U"2", U"「", U"」", U"：",
    U"同", U"＊1「", U"＊2「", U"＊1「同」", U"＊2「同」", U"S", U"ｓ", U"|", U"　", U" ", U"\n", U"\r\n", U"\r", U"\n",
    U"\nぱーと", U"\nパート1\n", U"\nぱーと０\n", U"\nぱーと10\n",
    U"\nぱーと17", U"\nここから読まない", U"\nここまで\n", U"りずむ", U"ばす",
    U"すね", U"くは", U"さいど", U"ろた", U"ぴあの", U"ぎたー", U"Ｃｍ7",
    U"Ｇ", U"仮", U"楽器", U"てんぽ", U"長", U"さ", U"あ", U"だ", U"おく",
    U"おくたーぶ", U"こーらす", U"間", U"わ", U"ん", U"\t", U"😀"};

std::u32string RandomScore(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> count(0, 200);
  std::u32string score;
  for (int n = count(random); n > 0; --n) score += kPieces[piece(random)];
  return score;
}

TEST(TracedStagesTest, MatchTheFastStagesOnGeneratedScores) {
  // Fill rests after a start marker that the budget cuts short.
  for (std::size_t budget : {0, 2, 6, 100})
    CompareStages(U"ど4S\nぱーと2\nど1+1+1+1+1", true, budget, "fill rests");
  // A phrase recorded in three goes, whose recall is read while it records
  // itself once more (and recalls itself again, up to the budget).
  for (std::size_t budget : {0, 40, 4000})
    CompareStages(U"＊1「ど」＊1「＊＊1「1「れ同」", true, budget, "self-recording");
  std::mt19937 random(20261213);
  for (int run = 0; run < 3000; ++run) {
    const std::u32string score = RandomScore(random);
    const std::string name = "run " + std::to_string(run) + ": " + Utf8(score);
    static constexpr std::size_t kBudgets[] = {kDefaultExpansionBudget, 0, 20,
                                               400};
    CompareStages(score, run % 4 != 0, kBudgets[run / 2 % 4], name);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace gakufu::check

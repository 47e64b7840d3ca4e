// The stages with origins kept against the same stages without: after every
// stage the part texts and the cuts must be the same, on the example
// scores, the fuzz corpus and generated scores; every character must carry
// its origin, a place in the score or none for what a stage wrote, and a
// character that comes from the score must be what the score's character
// folds into.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "platform/text_decoding.h"
#include "prep/phrases.h"
#include "prep/rhythm_part.h"
#include "prep/start_marker.h"
#include "score/origins.h"
#include "score/rewrite_names.h"
#include "score/score_reader.h"
#include "support/files.h"
#include "support/generated_scores.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

void ExpectSameParts(const PartTable& plain, const PartTable& kept,
                     const OriginTable<CharOrigins>& at,
                     std::u32string_view score, const char* stage,
                     const std::string& name) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    ASSERT_EQ(at[slot].size(), kept[slot].size()) << name << " after " << stage;
    ASSERT_EQ(Utf8(kept[slot]), Utf8(plain[slot]))
        << name << ": part " << slot << " after " << stage;
    for (std::size_t i = 0; i < kept[slot].size(); ++i) {
      const Trace trace = at[slot][i];
      if (trace.source == kNoSource) continue;
      ASSERT_LT(trace.source, score.size()) << name << " after " << stage;
      if (trace.recall != kNoSource) {
        ASSERT_LT(trace.recall, score.size()) << name << " after " << stage;
      }
    }
  }
}

// After the reader, every character that came from the score is that
// character folded (or the "~" before a folded "D" or "E").
void ExpectReadFromItsPlace(const PartTable& parts,
                            const OriginTable<CharOrigins>& at,
                            std::u32string_view score,
                            const std::string& name) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    for (std::size_t i = 0; i < parts[slot].size(); ++i) {
      const std::uint32_t source = at[slot].Source(i);
      ASSERT_NE(source, kNoSource) << name;
      const char32_t folded = FoldCharacter(score[source]);
      const char32_t c = parts[slot][i];
      ASSERT_TRUE(c == folded || (c == U'~' && (folded == U'D' || folded == U'E')))
          << name << ": part " << slot << " character " << i;
    }
  }
}

// Runs both instantiations stage by stage, each with a budget of `budget`
// characters.
void CompareStages(std::u32string_view score, bool rewrite,
                   std::size_t budget, const std::string& name) {
  ExpansionBudget plain_budget(budget);
  ExpansionBudget kept_budget(budget);
  PartTable plain;
  PartTable kept;
  OriginTable<NoOrigins> none;
  OriginTable<CharOrigins> at;
  StageLog plain_log;
  StageLog log;
  const int track_count = ReadScore(score, plain, none, plain_log);
  ASSERT_EQ(ReadScore(score, kept, at, log), track_count);
  ExpectSameParts(plain, kept, at, score, "reading", name);
  ExpectReadFromItsPlace(kept, at, score, name);
  if (track_count == 0) return;
  if (rewrite) {
    RewriteNames(plain, none, plain_budget, plain_log);
    RewriteNames(kept, at, kept_budget, log);
    ExpectSameParts(plain, kept, at, score, "name rewriting", name);
  }
  PrepareRhythmParts(plain, none, plain_budget, plain_log);
  PrepareRhythmParts(kept, at, kept_budget, log);
  ExpectSameParts(plain, kept, at, score, "rhythm", name);
  const int marked = ScanPhrases(plain, none, plain_budget, plain_log);
  ASSERT_EQ(ScanPhrases(kept, at, kept_budget, log), marked) << name;
  ExpectSameParts(plain, kept, at, score, "phrases", name);
  EXPECT_EQ(kept_budget.left(), plain_budget.left()) << name;
  if (marked != 0) {
    StartFromMarker(plain, none, marked, plain_budget, plain_log);
    StartFromMarker(kept, at, marked, kept_budget, log);
    ExpectSameParts(plain, kept, at, score, "start marker", name);
    EXPECT_EQ(kept_budget.left(), plain_budget.left()) << name;
  }
  // The same cuts, in the same order; and each has its place when origins
  // are kept (but a start cut, which may fall on the rest of the part tail,
  // written by the phrase stage).
  EXPECT_EQ(StageNotices(log), StageNotices(plain_log)) << name;
  for (const StageNote& note : log.notes) {
    if (note.event == StageEvent::kRewriteCut ||
        note.event == StageEvent::kDrumCut ||
        note.event == StageEvent::kPhraseCut) {
      EXPECT_LT(note.source, score.size()) << name;
    }
  }
}

std::vector<std::filesystem::path> ScoreFiles(const char* folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(GAKUFU_SOURCE_DIR) / folder))
    files.push_back(entry.path());
  return files;
}

TEST(StageOriginsTest, KeepingOriginsChangesNoTextOnExamplesAndCorpus) {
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

TEST(StageOriginsTest, KeepingOriginsChangesNoTextOnGeneratedScores) {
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
}  // namespace gakufu

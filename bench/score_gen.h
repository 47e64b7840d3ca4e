// Generated scores for the benchmarks: one kind per workload that stresses
// a different stage, at any size, always the same text for the same size.
#ifndef GAKUFU_BENCH_SCORE_GEN_H_
#define GAKUFU_BENCH_SCORE_GEN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gakufu::bench {

enum class ScoreKind {
  kPlain,      // notes with lengths, ties and sharps over four parts
  kCommands,   // a command word between almost every two notes
  kParts,      // a part switch every line, over all sixteen parts
  kPhrases,    // phrase definitions in part 0 and thousands of recalls
  kDrums,      // drum names in part 10 and in parts with the rhythm word
  kNames,      // instrument names and chord symbols
  kStart,      // plain notes with a start marker near the end
  // "し", then half the score "ほい", then half "りずむ": every rhythm word
  // converts the part again, and each conversion makes one more drum name
  // of a note and the next "ほい"
  kRhythmWords,
  // every kind's notes and commands mixed over eight parts, with recalls
  // from a phrase library
  kDense,
};

struct KindInfo {
  ScoreKind kind;
  std::string_view name;
};
inline constexpr KindInfo kKinds[] = {
    {ScoreKind::kPlain, "plain"},     {ScoreKind::kCommands, "commands"},
    {ScoreKind::kParts, "parts"},     {ScoreKind::kPhrases, "phrases"},
    {ScoreKind::kDrums, "drums"},     {ScoreKind::kNames, "names"},
    {ScoreKind::kStart, "start"},     {ScoreKind::kRhythmWords, "rhythmwords"},
    {ScoreKind::kDense, "dense"},
};

std::optional<ScoreKind> KindNamed(std::string_view name);

struct GeneratedScore {
  std::string text;        // UTF-8, LF line ends, about the size asked for
  std::size_t notes = 0;   // notes and chord tones that will sound
};

GeneratedScore MakeScore(ScoreKind kind, std::size_t bytes);

// Music in ABC notation with `notes` eighth notes in four voices, roughly
// what the plain kind holds, for a peer converter; one tune for every
// 160000 notes.
std::string MakeAbcTune(std::size_t notes);

}  // namespace gakufu::bench

#endif  // GAKUFU_BENCH_SCORE_GEN_H_

// Any bytes as a score, through decoding, reading, every stage and
// compilation; the output must always be a sound MIDI file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "check/check.h"
#include "convert/conversion.h"
#include "platform/text_decoding.h"
#include "score/score_reader.h"
#include "support/smf_check.h"

namespace {

// Far below the real limit, so that inputs that grow a part without end
// reach it in a few milliseconds and the fuzzer keeps its pace; the stages
// take the same paths at either limit.
constexpr std::size_t kFuzzPartLength = std::size_t{1} << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks whether names are rewritten, so both paths are
  // explored; the rest is the score file.
  const bool rewrite = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::u32string text = gakufu::DecodeScoreBytes(bytes);
  gakufu::PartTable parts;
  const int track_count = gakufu::ReadScore(text, parts);
  const gakufu::ConversionResult result =
      gakufu::ConvertParts(std::move(parts), rewrite, kFuzzPartLength);
  const std::string problem = gakufu::CheckSmf(result.midi);
  if (!problem.empty() || result.track_count != track_count) {
    std::fprintf(stderr, "broken output: %s\n", problem.c_str());
    std::abort();
  }
  // The check traces the same stages and must write the very same file.
  gakufu::CheckOptions options;
  options.rewrite_names = rewrite;
  options.max_part_length = kFuzzPartLength;
  const gakufu::CheckResult check = gakufu::CheckScore(text, options);
  if (check.midi != result.midi || check.notices != result.notices) {
    std::fprintf(stderr, "the check's file differs from the conversion's\n");
    std::abort();
  }
  gakufu::CheckResultJson(check, "score");
  return 0;
}

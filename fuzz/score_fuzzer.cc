// Any bytes as a score, through decoding, reading, every stage and
// compilation; the output must always be a sound MIDI file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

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
  gakufu::PartTable parts;
  const int track_count =
      gakufu::ReadScore(gakufu::DecodeScoreBytes(bytes), parts);
  const gakufu::ConversionResult result =
      gakufu::ConvertParts(std::move(parts), {.rewrite_names = rewrite,
                                              .expansion_budget = kFuzzPartLength});
  const std::string problem = gakufu::CheckSmf(result.midi);
  if (!problem.empty() || result.track_count != track_count) {
    std::fprintf(stderr, "broken output: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

// The traced run: the stages with origins, then the compiler with an
// observer.
#include "convert/traced_score.h"

#include <utility>

#include "convert/diagnostics.h"
#include "score/score_reader.h"

namespace gakufu {

// Members start in declaration order, which this relies on: Prepare fills parts_, origins_, log_
// and track_count_ before words_ takes its result, and ranges_ and notices_ are then built from
// what it left.
TracedScore::TracedScore(std::u32string_view text,
                         const ConversionOptions& options)
    : text_(text),
      max_output_bytes_(options.max_output_bytes),
      words_(Prepare(options)),
      ranges_(origins_, text_, words_),
      notices_(StageNotices(log_)) {}

std::vector<StageLog::Span> TracedScore::Prepare(
    const ConversionOptions& options) {
  track_count_ = ReadScore(text_, parts_, origins_, log_);
  if (track_count_ > 0) PrepareParts(parts_, origins_, options, log_, text_);
  // The parts that are not played are done with.
  std::u32string().swap(parts_[0]);
  origins_[0].Release();
  // The words move out of the log into words_; the log keeps the rest of what the stages did.
  return std::move(log_.words);
}

int TracedScore::Compile(SmfWriter& writer, CompilerObserver& observer) {
  if (track_count_ == 0) return 0;
  const int cut_slot = CompileParts<CompilerObserver>(
      parts_, writer, max_output_bytes_, observer);
  // The cut's notice comes after every stage notice.
  if (cut_slot != 0) notices_.push_back(OutputCutNotice(parts_, cut_slot));
  return cut_slot;
}

void TracedScore::Release(int slot) {
  std::u32string().swap(parts_[static_cast<std::size_t>(slot)]);
  origins_[static_cast<std::size_t>(slot)].Release();
}

}  // namespace gakufu

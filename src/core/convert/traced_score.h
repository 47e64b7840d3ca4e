// A score read and prepared as the conversion prepares it, with the origin
// of every character kept, then compiled once with an observer: the one
// traced run under the check and the sheet music. Its ranges turn what the
// compiler reads into stretches of the score.
#ifndef GAKUFU_CONVERT_TRACED_SCORE_H_
#define GAKUFU_CONVERT_TRACED_SCORE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "score/origins.h"
#include "score/part_table.h"
#include "score/places.h"
#include "score/source_ranges.h"

namespace gakufu {

class TracedScore {
 public:
  // Reads the decoded score `text` (which must outlive it) and runs the
  // text stages with `options`, as the conversion does.
  TracedScore(std::u32string_view text, const ConversionOptions& options);
  TracedScore(const TracedScore&) = delete;
  TracedScore& operator=(const TracedScore&) = delete;

  int track_count() const { return track_count_; }
  const PartTable& parts() const { return parts_; }
  // What the stages did (its words are in the ranges).
  const StageLog& log() const { return log_; }
  SourceRanges& ranges() { return ranges_; }
  // The stages' notices, then, once compiled, the one of a cut at the
  // file's bound.
  const std::vector<std::string>& notices() const { return notices_; }

  // Compiles every part once into `writer` (which holds the header),
  // `observer` hearing all the compiler reads. Returns the part cut at the
  // file's bound, 0 for none.
  int Compile(SmfWriter& writer, CompilerObserver& observer);

  // Lets go of a compiled part's text and origins.
  void Release(int slot);

 private:
  // Reads and prepares the parts; returns the words the stages rewrote.
  std::vector<StageLog::Span> Prepare(const ConversionOptions& options);

  std::u32string_view text_;
  std::size_t max_output_bytes_;
  PartTable parts_;
  OriginTable<CharOrigins> origins_;
  StageLog log_;
  int track_count_ = 0;
  WordSpans words_;
  SourceRanges ranges_;
  std::vector<std::string> notices_;
};

}  // namespace gakufu

#endif  // GAKUFU_CONVERT_TRACED_SCORE_H_

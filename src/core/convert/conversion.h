// The stages that turn a read score into MIDI bytes, in their fixed order.
// Pure: no files, no desktop; the driver and the fuzzer both call it.
#ifndef GAKUFU_CONVERT_CONVERSION_H_
#define GAKUFU_CONVERT_CONVERSION_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/byte_sink.h"
#include "score/origins.h"
#include "score/part_table.h"
#include "score/places.h"

namespace gakufu {

// The program's bound on the MIDI file. The largest generated benchmark
// scores, 100 MB of text, give files up to 224 MB; a real score's file is
// a few hundred kilobytes.
inline constexpr std::size_t kDefaultMaxOutputBytes = std::size_t{256} << 20;

// What a caller may choose for one conversion. The defaults are the
// program's own: every real score stays far below both bounds, and the
// worst score a few kilobytes long still ends in a few seconds, well within
// a gigabyte of memory. An interactive caller with less memory to spare
// passes smaller bounds.
struct ConversionOptions {
  // Instrument names and chord symbols become notation (the "#" and "-"
  // switches turn this off).
  bool rewrite_names = true;
  // Characters that the stages which lengthen parts (name rewriting, drum
  // names, phrase recalls, the rests after a start marker) may add to the
  // score, all parts together (see
  // kDefaultExpansionBudget). The stage that would pass it stops growing
  // the part where it stands and says so in a notice; a later growth that
  // does not fit into what is left is refused as well.
  std::size_t expansion_budget = kDefaultExpansionBudget;
  // Bytes the MIDI file may have. A track that would pass it is cut
  // between two notes or commands and closed, the tracks after it are written empty, and
  // a notice says so. Bounds beyond what a track's 32-bit length field can
  // describe, or below the header and an empty chunk per track, are taken
  // as those limits.
  std::size_t max_output_bytes = kDefaultMaxOutputBytes;
  // Play from this place of the score instead of from the start (or the
  // score's own marker): from the note whose text holds it, else from the
  // first note after it; every part from that moment, with the settings
  // its commands before it made. Past the last note nothing sounds.
  std::optional<SourcePosition> start_at = std::nullopt;
};

struct ConversionResult {
  std::string midi;                  // the whole file (empty for a sink's)
  int track_count = 0;
  std::vector<std::string> notices;  // one sentence each, for stderr
};

// The text stages after the reader in their fixed order: name rewriting
// (when chosen), the rhythm, phrase and start-marker stages. The
// conversion keeps no origins; the check keeps them and reads the log. A
// start place is found with origins only, in `score` (the decoded score
// the parts were read from).
template <typename Origins>
void PrepareParts(PartTable& parts, OriginTable<Origins>& at,
                  const ConversionOptions& options, StageLog& log,
                  std::u32string_view score = {});

// The notices of the cuts in `log`, in the order they happened.
std::vector<std::string> StageNotices(const StageLog& log);

// Writes the header for the tracks counted in `parts`, then (when there is
// any) runs the text stages and compiles one track per non-empty part 1 to
// 16.
ConversionResult ConvertParts(PartTable parts,
                              const ConversionOptions& options = {});

// The same, writing the file into `sink` as it is made: nothing but the
// events not yet handed on is held in memory.
ConversionResult ConvertPartsTo(PartTable parts,
                                const ConversionOptions& options,
                                ByteSink& sink);

// Reads the decoded score `text` and converts it: the one entry for the
// program, the page and the benchmarks.
ConversionResult ConvertScore(std::u32string_view text,
                              const ConversionOptions& options = {});

}  // namespace gakufu

#endif  // GAKUFU_CONVERT_CONVERSION_H_

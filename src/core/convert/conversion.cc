// The conversion stages in their fixed order.
#include "convert/conversion.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "convert/diagnostics.h"
#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "prep/phrases.h"
#include "prep/rhythm_part.h"
#include "prep/start_marker.h"
#include "score/rewrite_names.h"
#include "score/score_reader.h"

namespace gakufu {

template <typename Origins>
void PrepareParts(PartTable& parts, OriginTable<Origins>& at,
                  const ConversionOptions& options, StageLog& log,
                  [[maybe_unused]] std::u32string_view score) {
  ExpansionBudget budget(options.expansion_budget);
  if (options.rewrite_names) RewriteNames(parts, at, budget, log);
  PrepareRhythmParts(parts, at, budget, log);
  const int marked = ScanPhrases(parts, at, budget, log);
  if constexpr (Origins::kKept) {
    if (options.start_at) {
      // The notes are found as the compiler finds them; the file written
      // on the way is thrown away, and kept within the file's own bound (a
      // place past what the bound lets be written is past the last note).
      const WordSpans words(log.words);
      SourceRanges ranges(at, score, words);
      StartLocator locator(ranges, Positions(score).IndexOf(*options.start_at));
      std::string scratch;
      SmfWriter writer(&scratch);
      writer.WriteHeaderChunk(CountTracks(parts));
      CompileParts<CompilerObserver>(parts, writer, options.max_output_bytes,
                                     locator);
      StartBeforeNote(parts, at, locator.slot(), locator.letter(), budget, log);
      return;
    }
  }
  if (marked != 0) StartFromMarker(parts, at, marked, budget, log);
}
template void PrepareParts(PartTable&, OriginTable<NoOrigins>&,
                           const ConversionOptions&, StageLog&,
                           std::u32string_view);
template void PrepareParts(PartTable&, OriginTable<CharOrigins>&,
                           const ConversionOptions&, StageLog&,
                           std::u32string_view);

std::vector<std::string> StageNotices(const StageLog& log) {
  std::vector<std::string> notices;
  for (const StageNote& note : log.notes) {
    // The other events are the check's to tell of.
    const std::string_view notice = DiagnosticOf(note.event).notice;
    if (!notice.empty())
      notices.push_back(WithNumber(notice, std::to_string(static_cast<int>(note.number))));
  }
  return notices;
}

namespace {

// Compiles the prepared parts through the writer, which holds the header.
void CompileInto(const PartTable& parts, const ConversionOptions& options,
                 SmfWriter& writer, ByteSink& sink, ConversionResult& result) {
  // A note of a few characters makes about ten bytes: a sink in memory
  // makes room for that much at once.
  std::size_t characters = 0;
  for (const std::u32string& part : parts) characters += part.size();
  sink.Expect(std::min(writer.size() + 4 * characters, options.max_output_bytes));
  const int cut_slot = CompileParts(parts, writer, options.max_output_bytes);
  writer.FlushEventBuffer();
  if (cut_slot != 0) result.notices.push_back(OutputCutNotice(parts, cut_slot));
}

}  // namespace

ConversionResult ConvertPartsTo(PartTable parts,
                                const ConversionOptions& options,
                                ByteSink& sink) {
  ConversionResult result;
  result.track_count = CountTracks(parts);
  SmfWriter writer(sink);
  writer.WriteHeaderChunk(result.track_count);
  if (result.track_count == 0) return result;
  OriginTable<NoOrigins> at;
  StageLog log;
  PrepareParts(parts, at, options, log);
  result.notices = StageNotices(log);
  CompileInto(parts, options, writer, sink, result);
  return result;
}

ConversionResult ConvertParts(PartTable parts,
                              const ConversionOptions& options) {
  std::string midi;
  StringSink sink(&midi);
  ConversionResult result = ConvertPartsTo(std::move(parts), options, sink);
  result.midi = std::move(midi);
  return result;
}

ConversionResult ConvertScore(std::u32string_view text,
                              const ConversionOptions& options) {
  PartTable parts;
  if (!options.start_at) {
    ReadScore(text, parts);
    return ConvertParts(std::move(parts), options);
  }
  // A start place is found through the origins of the parts' characters.
  OriginTable<CharOrigins> at;
  StageLog log;
  ConversionResult result;
  std::string midi;
  StringSink sink(&midi);
  result.track_count = ReadScore(text, parts, at, log);
  SmfWriter writer(sink);
  writer.WriteHeaderChunk(result.track_count);
  if (result.track_count != 0) {
    PrepareParts(parts, at, options, log, text);
    result.notices = StageNotices(log);
    for (CharOrigins& origins : at) origins.Release();
    CompileInto(parts, options, writer, sink, result);
  }
  result.midi = std::move(midi);
  return result;
}

}  // namespace gakufu

// Any bytes as a score, through decoding, reading, every stage and
// compilation, with the conversion's options picked by the first byte; the
// output must always be a sound MIDI file within its bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "check/check.h"
#include "check/check_json.h"
#include "convert/conversion.h"
#include "midi/smf_writer.h"
#include "platform/file_sink.h"
#include "platform/text_decoding.h"
#include "score/score_reader.h"
#include "sheet/musicxml.h"
#include "sheet/sheet.h"
#include "support/memory_blocks.h"
#include "support/smf_check.h"

namespace {

// Budgets and bounds far below the program's own, so that inputs that grow
// a score without end reach them in a few milliseconds and the fuzzer keeps
// its pace; the stages take the same paths at any size. The first of each
// is what a seed's first byte 00 or 01 picks.
constexpr std::size_t kFuzzBudgets[] = {std::size_t{1} << 16, 1000, 0,
                                        std::size_t{1} << 20};
constexpr std::size_t kFuzzOutputBounds[] = {std::size_t{1} << 20, 4000, 0,
                                             std::size_t{1} << 16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Bit 0 of the first byte picks whether names are rewritten, bits 1 and 2
  // the expansion budget, bits 3 and 4 the output bound, bit 5 a second
  // run that plays from a place in the score; the rest is the score file.
  const gakufu::ConversionOptions options = {
      .rewrite_names = (data[0] & 1) != 0,
      .expansion_budget = kFuzzBudgets[(data[0] >> 1) & 3],
      .max_output_bytes = kFuzzOutputBounds[(data[0] >> 3) & 3],
  };
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::u32string text = gakufu::DecodeScoreBytes(bytes);
  gakufu::PartTable parts;
  const int track_count = gakufu::ReadScore(text, parts);
  // The program reads the file's bytes as it decodes them, and streams the
  // file it makes through a buffer (a small one here, so that track
  // lengths and cuts land both in the file and in the buffer): the same
  // parts, the same bytes.
  gakufu::PartTable streamed;
  if (gakufu::ReadScoreFile(bytes, streamed) != track_count || streamed != parts) {
    std::fprintf(stderr, "reading the bytes as they are decoded gives other parts\n");
    std::abort();
  }
  gakufu::MemoryBlocks file;
  {
    gakufu::BufferedFileSink sink(file, 1 + size % 97);
    gakufu::ConvertPartsTo(std::move(streamed), options, sink);
    if (!sink.Finish()) std::abort();
  }
  const gakufu::ConversionResult result =
      gakufu::ConvertParts(std::move(parts), options);
  if (file.bytes != result.midi) {
    std::fprintf(stderr, "the streamed file differs from the one in memory\n");
    std::abort();
  }
  const std::string problem = gakufu::CheckSmf(result.midi);
  // The header and an empty chunk for every track fit whatever the bound.
  const std::size_t smallest =
      gakufu::kHeaderBytes +
      gakufu::kEmptyTrackBytes * static_cast<std::size_t>(track_count);
  if (!problem.empty() || result.track_count != track_count ||
      result.midi.size() > std::max(options.max_output_bytes, smallest)) {
    std::fprintf(stderr, "broken output: %s (%zu bytes)\n", problem.c_str(),
                 result.midi.size());
    std::abort();
  }
  // The check traces the same stages and must write the very same file.
  const gakufu::CheckResult check = gakufu::CheckScore(text, options);
  if (check.midi != result.midi || check.notices != result.notices) {
    std::fprintf(stderr, "the check's file differs from the conversion's\n");
    std::abort();
  }
  gakufu::CheckResultJson(check, "score");

  // The sheet music: every sounding note of the file drawn (a key twice at
  // once in a part drawn once), every part as many measures long, every
  // tuplet that begins ended.
  const gakufu::Sheet sheet = gakufu::ReadSheet(text, options);
  std::size_t drawn = 0;
  for (const gakufu::SheetPart& part : sheet.parts)
    for (const gakufu::SheetEvent& event : part.events) drawn += event.pitches.size();
  std::vector<std::tuple<int, double, int>> sounding;
  for (const gakufu::CheckNote& note : check.notes)
    sounding.emplace_back(note.part, note.start_tick, note.key);
  std::sort(sounding.begin(), sounding.end());
  sounding.erase(std::unique(sounding.begin(), sounding.end()), sounding.end());
  const std::string xml = gakufu::SheetMusicXml(sheet, "score");
  const auto count = [&](std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1)) ++n;
    return n;
  };
  const std::size_t drawn_parts = count("<part id=");
  // A gap (間) inside a chord sounds its notes 3 ticks apart, where the
  // sheet draws them together and a key twice once: there the sheet has at
  // most the file's notes.
  const bool gaps = text.find(U'間') != std::u32string::npos;
  const bool counts_differ = gaps ? drawn > sounding.size() : drawn != sounding.size();
  if ((check.midi == result.midi && counts_differ && result.notices.empty()) ||
      drawn_parts == 0 || count("<measure ") % drawn_parts != 0 || count("<measure ") != count("</measure>") ||
      count("<tuplet type=\"start\"") != count("<tuplet type=\"stop\"")) {
    std::fprintf(stderr, "the sheet music is broken: %zu notes drawn, %zu sounding\n",
                 drawn, sounding.size());
    std::abort();
  }

  // Played from a place (a line and column picked from the input's size),
  // the conversion and the check still agree, and the file is sound.
  if ((data[0] & 0x20) != 0) {
    gakufu::ConversionOptions from_place = options;
    from_place.start_at = gakufu::SourcePosition{1 + static_cast<int>(size % 7),
                                                 1 + static_cast<int>(size % 23)};
    const gakufu::ConversionResult played = gakufu::ConvertScore(text, from_place);
    const gakufu::CheckResult checked = gakufu::CheckScore(text, from_place);
    const std::string broken = gakufu::CheckSmf(played.midi);
    if (!broken.empty() || checked.midi != played.midi) {
      std::fprintf(stderr, "playing from a place: %s\n",
                   broken.empty() ? "the check's file differs" : broken.c_str());
      std::abort();
    }
  }
  return 0;
}

// The page's WebAssembly entry: score text in; the MIDI file, its notes
// with their places in the score, and the check's findings out, through a
// few plain C functions that the page's worker calls.
#include <cstddef>
#include <string>
#include <vector>

#include "check/check.h"

namespace {

// The page reads the notes straight from the module's memory, as the core
// lays them out (a large score has hundreds of thousands of notes, far too
// many to pass through JSON or to pack again): web/src/smf.js reads
// CheckNote by these offsets, and the build stops here if they move.
using gakufu::CheckNote;
static_assert(sizeof(CheckNote) == 40);
static_assert(offsetof(CheckNote, start_tick) == 0);
static_assert(offsetof(CheckNote, length_ticks) == 8);
static_assert(offsetof(CheckNote, at) == 16);  // line, then column
static_assert(offsetof(CheckNote, track) == 32);
static_assert(offsetof(CheckNote, part) == 33);
static_assert(offsetof(CheckNote, key) == 34);
static_assert(offsetof(CheckNote, velocity) == 35);

// The text to convert, written by the caller into the room handed out by
// gakufu_text_buffer, and the last result, kept until the next conversion.
std::u32string text;
gakufu::CheckResult result;
std::string report;

}  // namespace

extern "C" {

// Room for `length` characters of UTF-32 text; the caller fills it and then
// calls gakufu_convert with the number it wrote (a JavaScript string's
// surrogate pairs make fewer characters than its length).
char32_t* gakufu_text_buffer(std::size_t length) {
  text.assign(length, U'\0');
  return text.data();
}

// Converts and checks the text as the program does a score file's decoded
// text, within the given expansion budget and output bound: the page keeps
// them below the program's, since the module's memory never shrinks.
int gakufu_convert(int rewrite_names, std::size_t expansion_budget,
                   std::size_t max_output_bytes, std::size_t length) {
  if (length < text.size()) text.resize(length);
  gakufu::ConversionOptions options;
  options.rewrite_names = rewrite_names != 0;
  options.expansion_budget = expansion_budget;
  options.max_output_bytes = max_output_bytes;
  // The page's text has been decoded already: a replacement character in
  // it stands for bytes the decoder could not read (or was typed as one,
  // which no score needs).
  std::vector<std::size_t> undecodable;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\uFFFD') undecodable.push_back(i);
  }
  result = gakufu::CheckScore(text, options, undecodable);
  std::u32string().swap(text);
  // Everything else goes as the check's own JSON, without the notes.
  std::vector<CheckNote> notes = std::move(result.notes);
  result.notes.clear();
  report = gakufu::CheckResultJson(result, "");
  result.notes = std::move(notes);
  return result.track_count;
}

const char* gakufu_midi() { return result.midi.data(); }
std::size_t gakufu_midi_size() { return result.midi.size(); }
const CheckNote* gakufu_notes() { return result.notes.data(); }
std::size_t gakufu_note_count() { return result.notes.size(); }
const char* gakufu_report() { return report.c_str(); }

}  // extern "C"

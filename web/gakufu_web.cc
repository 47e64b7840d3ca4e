// The page's WebAssembly entry: score text in, the MIDI file and a short
// report out, through a few plain C functions that the page's worker calls.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "convert/conversion.h"
#include "score/part_table.h"
#include "score/score_reader.h"

namespace {

// The text to convert, written by the caller into the room handed out by
// gakufu_text_buffer, and the last result, kept until the next conversion.
std::u32string text;
gakufu::ConversionResult result;
std::string report;

// A JSON string literal of UTF-8 text.
void AppendJsonString(std::string_view value, std::string* out) {
  out->push_back('"');
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(c);
    } else if (byte < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out->append("\\u00");
      out->push_back(kHex[byte >> 4]);
      out->push_back(kHex[byte & 0xF]);
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

}  // namespace

extern "C" {

// Room for `length` characters of UTF-32 text; the caller fills it and then
// calls gakufu_convert with the number it wrote (a JavaScript string's
// surrogate pairs make fewer characters than its length).
char32_t* gakufu_text_buffer(std::size_t length) {
  text.assign(length, U'\0');
  return text.data();
}

// Converts the text as the program converts a score file's decoded text,
// within the given expansion budget and output bound: the page keeps them
// below the program's, since the module's memory never shrinks.
int gakufu_convert(int rewrite_names, std::size_t expansion_budget,
                   std::size_t max_output_bytes, std::size_t length) {
  if (length < text.size()) text.resize(length);
  gakufu::PartTable parts;
  gakufu::ReadScore(text, parts);
  std::u32string().swap(text);  // freed before the conversion needs memory
  gakufu::ConversionOptions options;
  options.rewrite_names = rewrite_names != 0;
  options.expansion_budget = expansion_budget;
  options.max_output_bytes = max_output_bytes;
  result = gakufu::ConvertParts(std::move(parts), options);
  report = "{\"track_count\":" + std::to_string(result.track_count) +
           ",\"notices\":[";
  for (std::size_t i = 0; i < result.notices.size(); ++i) {
    if (i > 0) report.push_back(',');
    AppendJsonString(result.notices[i], &report);
  }
  report += "]}";
  return result.track_count;
}

const char* gakufu_midi() { return result.midi.data(); }
std::size_t gakufu_midi_size() { return result.midi.size(); }
const char* gakufu_report() { return report.c_str(); }

}  // extern "C"

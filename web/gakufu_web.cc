// The page's WebAssembly entry: a score file's bytes or the editor's text
// in; the decoded text, the MIDI file, its notes with their places in the
// score, the tempo events and the check's findings out, through a few
// plain C functions that the page's worker calls.
#include <emscripten.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/check_json.h"
#include "check/outline.h"
#include "session/score_session.h"
#include "convert/output_name.h"
#include "convert/words.h"
#include "midi/smf_writer.h"
#include "score/decoding.h"

namespace {

// The page reads the notes straight from the module's memory, as the core
// lays them out (a large score has hundreds of thousands of notes, far too
// many to pass through JSON or to pack again): web/src/smf.js reads
// CheckNote by these offsets, and the build stops here if they move.
using gakufu::CheckNote;
static_assert(sizeof(CheckNote) == 48);
static_assert(offsetof(CheckNote, start_tick) == 0);
static_assert(offsetof(CheckNote, length_ticks) == 8);
static_assert(offsetof(CheckNote, at) == 16);  // line, then column
static_assert(offsetof(CheckNote, end) == 24);
static_assert(offsetof(CheckNote, recalled_at) == 32);
static_assert(offsetof(CheckNote, track) == 40);
static_assert(offsetof(CheckNote, part) == 41);
static_assert(offsetof(CheckNote, key) == 42);
static_assert(offsetof(CheckNote, velocity) == 43);
static_assert(offsetof(CheckNote, recall) == 44);
static_assert(sizeof(gakufu::TempoChange) == 16);

// The text to convert (or the bytes to decode), written by the caller into
// the room handed out, and the last results, kept until the next call.
std::u32string text;
std::string bytes;
std::string decoded;
std::string name;
gakufu::CheckResult result;
std::string report;
std::string sheet;
// The phrases of the last gakufu_part_at.
std::vector<int> part_phrases;
std::size_t finding_total = 0;

// The page lists findings for a person to read, and reads them on every
// edit: a run of more than three findings of one kind on one line (a
// pasted line of noise) goes as one, spanning the run, its message saying
// how many more there are; past a thousand findings, the rest are only
// counted. A hundred thousand findings would otherwise cost the page
// seconds on every edit to pass, read and draw.
constexpr std::size_t kMaxListedRun = 3;
constexpr std::size_t kMaxPageFindings = 1000;

std::vector<gakufu::Finding> PageFindings(std::vector<gakufu::Finding> all) {
  std::vector<gakufu::Finding> listed;
  for (std::size_t i = 0; i < all.size() && listed.size() < kMaxPageFindings;) {
    const gakufu::Finding& first = all[i];
    std::size_t j = i + 1;
    while (first.at && j < all.size() && all[j].at &&
           all[j].at->line == first.at->line && all[j].kind == first.kind)
      ++j;
    if (j - i > kMaxListedRun) {
      gakufu::Finding run = std::move(all[i]);
      run.end = all[j - 1].end ? all[j - 1].end : all[j - 1].at;
      run.message += "（この行には、ほかに同じことが " + std::to_string(j - i - 1) +
                     " 件あります）";
      listed.push_back(std::move(run));
    } else {
      for (std::size_t k = i; k < j && listed.size() < kMaxPageFindings; ++k)
        listed.push_back(std::move(all[k]));
    }
    i = j;
  }
  return listed;
}

}  // namespace

// Every two-byte character of code page 932, by lead byte * 256 + trail
// byte, as the browser's own Shift-JIS decoder reads it: the one piece of
// decoding the page supplies. A pair is one that decodes to a single
// character other than U+FFFD.
EM_JS(void, gakufu_fill_cp932_pairs, (char16_t* pairs), {
  const decoder = new TextDecoder('shift_jis');
  const pair = new Uint8Array(2);
  const base = pairs >> 1;
  for (let lead = 0x80; lead <= 0xff; ++lead) {
    pair[0] = lead;
    for (let trail = 0x40; trail <= 0xff; ++trail) {
      pair[1] = trail;
      const s = decoder.decode(pair);
      if (s.length === 1 && s.charCodeAt(0) !== 0xfffd) HEAPU16[base + lead * 256 + trail] = s.charCodeAt(0);
    }
  }
});

namespace {

// The browser's decoder as the core's code page 932 converter, its table
// made at the first character that needs it.
class PageCp932Converter final : public gakufu::Cp932Converter {
 public:
  bool available() const override { return true; }
  std::size_t Convert(std::string_view part, char32_t* out) override {
    if (pairs_.empty()) {
      pairs_.assign(65536, 0);
      gakufu_fill_cp932_pairs(pairs_.data());
    }
    return gakufu::Cp932TableConverter(pairs_.data()).Convert(part, out);
  }

 private:
  std::vector<char16_t> pairs_;
};

PageCp932Converter cp932;

}  // namespace

extern "C" {

// Room for `length` characters of UTF-32 text; the caller fills it and then
// calls gakufu_convert with the number it wrote (a JavaScript string's
// surrogate pairs make fewer characters than its length).
char32_t* gakufu_text_buffer(std::size_t length) {
  text.assign(length, U'\0');
  return text.data();
}

// Room for `length` bytes of a score file, for gakufu_decode.
char* gakufu_bytes_buffer(std::size_t length) {
  bytes.assign(length, '\0');
  return bytes.data();
}

// Decodes the score file's bytes by the program's own rules; the text, as
// UTF-8, is at gakufu_decoded, and the count of characters that stand for
// bytes that could not be read is returned.
std::size_t gakufu_decode() {
  const gakufu::ScoreSession session = gakufu::ScoreSession::FromBytes(bytes, cp932);
  std::string().swap(bytes);
  decoded = gakufu::EncodeUtf8(session.text());
  return session.score().undecodable.size();
}
const char* gakufu_decoded() { return decoded.data(); }
std::size_t gakufu_decoded_size() { return decoded.size(); }

// The MIDI file's name for a score's name (UTF-8, `length` bytes, written
// into the room of gakufu_bytes_buffer), NUL-terminated.
const char* gakufu_output_name(std::size_t length) {
  name = gakufu::OutputNameFor(std::string_view(bytes).substr(0, length));
  std::string().swap(bytes);
  return name.c_str();
}

// The same for the score's sheet music (…五線譜.musicxml).
const char* gakufu_sheet_name(std::size_t length) {
  name = gakufu::SheetNameFor(std::string_view(bytes).substr(0, length));
  std::string().swap(bytes);
  return name.c_str();
}

// Converts and checks the text as the program does a score file's decoded
// text, within the given expansion budget and output bound: the page keeps
// them below the program's, since the module's memory never shrinks. A
// start line from 1 plays from that place (line and column as the check
// counts them). With `with_sheet` (2, 3: with 音名 or 階名 under the notes),
// the whole score's sheet music (from its
// start, whatever the start place) is made as well, as MusicXML at
// gakufu_sheet, titled as the program titles it from the score's name
// (UTF-8, written beforehand into the room of gakufu_bytes_buffer). With
// `page_findings`, the findings go as the page lists them.
int gakufu_convert(int rewrite_names, std::size_t expansion_budget,
                   std::size_t max_output_bytes, std::size_t length,
                   int start_line, int start_column, int with_sheet,
                   int page_findings) {
  if (length < text.size()) text.resize(length);
  gakufu::ConversionOptions options;
  options.rewrite_names = rewrite_names != 0;
  options.expansion_budget = expansion_budget;
  options.max_output_bytes = max_output_bytes;
  if (start_line > 0) options.start_at = gakufu::SourcePosition{start_line, start_column};
  // The page decodes files through gakufu_decode: the editor's text is
  // taken as edited text, its U+FFFD for bytes that could not be read.
  gakufu::ScoreSession session =
      gakufu::ScoreSession::FromEditedText(std::move(text));
  std::u32string().swap(text);
  result = session.Check(options);
  std::string().swap(sheet);
  if (with_sheet != 0) {
    // 2 and 3: ドレミ under the notes, 音名 or 階名.
    const gakufu::NoteNames names = with_sheet == 2   ? gakufu::NoteNames::kFixed
                                    : with_sheet == 3 ? gakufu::NoteNames::kMovable
                                                      : gakufu::NoteNames::kNone;
    sheet = session.MusicXml(options, bytes, nullptr, names);
    std::string().swap(bytes);
  }
  session.Release();
  // Everything else goes as the check's own JSON, without the notes, and
  // with the findings as the page lists them.
  std::vector<CheckNote> notes = std::move(result.notes);
  result.notes.clear();
  // The recalls stay in the module with the notes that name them.
  std::vector<gakufu::CheckRecall> recalls = std::move(result.recalls);
  result.recalls.clear();
  finding_total = result.findings.size();
  if (page_findings != 0) {
    result.findings = PageFindings(std::move(result.findings));
    result.hints = PageFindings(std::move(result.hints));
  }
  report = gakufu::CheckResultJson(result, "");
  result.notes = std::move(notes);
  result.recalls = std::move(recalls);
  return result.track_count;
}

// How many findings the last conversion had, listed or not.
std::size_t gakufu_finding_total() { return finding_total; }

const char* gakufu_midi() { return result.midi.data(); }
std::size_t gakufu_midi_size() { return result.midi.size(); }
const CheckNote* gakufu_notes() { return result.notes.data(); }
std::size_t gakufu_note_count() { return result.notes.size(); }
const char* gakufu_report() { return report.c_str(); }
const char* gakufu_sheet() { return sheet.data(); }
std::size_t gakufu_sheet_size() { return sheet.size(); }
// The tempo events, tick and microseconds each (two doubles an event).
const gakufu::TempoChange* gakufu_tempi() { return result.tempi.data(); }
std::size_t gakufu_tempo_count() { return result.tempi.size(); }
int gakufu_division() { return gakufu::kDivision; }

// The part that text typed at a place (line and column from 1) of the text
// written into the room of gakufu_text_buffer (`length` characters) would
// go to, for the completion: the slot (0 for a part not played) plus 256
// when that part plays drums there, or -1 for none (a part line, a
// comment, a region not to be read). The text is let go at once: the
// completion hands over the text before the caret each time it asks.
// The phrases that part may recall there are at gakufu_part_phrases.
int gakufu_part_at(std::size_t length, int line, int column) {
  if (length < text.size()) text.resize(length);
  std::optional<gakufu::PartAtPlace> part =
      gakufu::PartAt(text, gakufu::SourcePosition{line, column});
  std::u32string().swap(text);
  part_phrases.clear();
  if (!part) return -1;
  part_phrases = std::move(part->phrases);
  return part->part | (part->rhythm ? 256 : 0);
}
const int* gakufu_part_phrases() { return part_phrases.data(); }
std::size_t gakufu_part_phrase_count() { return part_phrases.size(); }

// The notation's names and command words, from the stages' own tables,
// as JSON (for the page's help): kept until the next call.
const char* gakufu_words() {
  report = gakufu::NotationWordsJson();
  return report.c_str();
}

}  // extern "C"

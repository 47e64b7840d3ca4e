// The notation's words, from the stages' own tables.
#include "convert/words.h"

#include <utility>

#include "check/hint_kinds.h"
#include "midi/command_words.h"
#include "midi/part_commands.h"
#include "prep/rhythm_part.h"
#include "score/decoding.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/part_table.h"
#include "score/rewrite_names.h"

namespace gakufu {
namespace {

constexpr std::u32string_view kProgramWord = U"楽器";

// A folded text as a score shows it: the flat mark as "♭".
std::string Shown(std::u32string_view text) {
  std::u32string shown(text);
  for (char32_t& c : shown)
    if (c == U'!') c = U'♭';
  return EncodeUtf8(shown);
}

// The General MIDI key a drum's note text sounds at its octave.
int DrumKey(const DrumName& drum) {
  std::u32string_view note = drum.note;
  if (note.starts_with(U'~')) note.remove_prefix(1);
  const char32_t next = note.size() > 1 ? note[1] : U'\0';
  return 12 * drum.octave +
         compiler::NoteOffset(note[0], next, compiler::kScaleTable);
}

// The table's texts go into the JSON as they stand: none may hold what a
// JSON string must escape.
consteval bool PlainJsonText(std::string_view text) {
  for (char c : text)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}
consteval bool CommandTextsArePlain() {
  for (const CommandWord& command : kCommandWords)
    for (std::string_view text : {command.word, command.range, command.range_note,
                                  command.initial, command.meaning, command.example})
      if (!PlainJsonText(text)) return false;
  return true;
}
static_assert(CommandTextsArePlain());
consteval bool HintTextsArePlain() {
  for (const HintKind& hint : kHintKinds)
    if (!PlainJsonText(hint.kind) || !PlainJsonText(hint.title) || !PlainJsonText(hint.fix))
      return false;
  return true;
}
static_assert(HintTextsArePlain());

}  // namespace

std::string NotationWordsJson() {
  std::string json = "{\"instruments\":[";
  bool first = true;
  for (const NameRewrite& entry : NameRewriteTable()) {
    if (!entry.replacement.starts_with(kProgramWord) || entry.spelled.empty()) continue;
    const double program = LeadingNumber(entry.replacement.substr(kProgramWord.size()));
    json += first ? "" : ",";
    json += "{\"name\":\"" + EncodeUtf8(entry.spelled) +
            "\",\"program\":" + std::to_string(static_cast<int>(program)) + "}";
    first = false;
  }
  json += "],\"drums\":[";
  first = true;
  for (const DrumName& drum : DrumNameTable()) {
    // Instrument names are rewritten before drum names are read: a drum
    // name that holds one (かべる holds べる) is a drum only with the
    // rewriting switched off.
    PartTable parts;
    parts[kRhythmSlot] = drum.name;
    RewriteNames(parts);
    const bool taken = parts[kRhythmSlot] != drum.name;
    json += first ? "" : ",";
    json += "{\"name\":\"" + EncodeUtf8(drum.spelled) +
            "\",\"key\":" + std::to_string(DrumKey(drum)) +
            (taken ? ",\"without_rewriting\":true" : "") + "}";
    first = false;
  }
  json += "],\"chords\":[";
  first = true;
  for (const NameRewrite& entry : NameRewriteTable()) {
    if (entry.replacement.starts_with(kProgramWord) || entry.key.size() < 1 ||
        entry.key[0] < U'Ａ' || entry.key[0] > U'Ｚ')
      continue;
    json += first ? "\"" : ",\"";
    json += Shown(entry.key) + "\"";
    first = false;
  }
  json += "],\"commands\":[";
  first = true;
  for (const CommandWord& command : kCommandWords) {
    json += first ? "{" : ",{";
    json += "\"word\":\"" + std::string(command.word) + "\"";
    const std::pair<const char*, std::string_view> fields[] = {
        {"range", command.range},     {"range_note", command.range_note},
        {"initial", command.initial}, {"meaning", command.meaning},
        {"example", command.example},
    };
    for (const auto& [name, value] : fields)
      if (!value.empty())
        json += ",\"" + std::string(name) + "\":\"" + std::string(value) + "\"";
    json += "}";
    first = false;
  }
  // The check's kinds of hints, for the help and the switch of each.
  json += "],\"hints\":[";
  first = true;
  for (const HintKind& hint : kHintKinds) {
    json += first ? "{" : ",{";
    json += "\"kind\":\"" + std::string(hint.kind) + "\",\"title\":\"" +
            std::string(hint.title) + "\",\"fix\":\"" + std::string(hint.fix) + "\"}";
    first = false;
  }
  return json + "]}";
}

}  // namespace gakufu

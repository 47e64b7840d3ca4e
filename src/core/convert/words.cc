// The notation's words, from the stages' own tables.
#include "convert/words.h"

#include "midi/part_commands.h"
#include "prep/rhythm_part.h"
#include "score/decoding.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/part_table.h"
#include "score/rewrite_names.h"

namespace gakufu {
namespace {

constexpr CommandRange kCommandRanges[] = {
    {CommandValue::kProgram, "楽器", "0〜127"},
    {CommandValue::kTempo, "てんぽ", "40〜320"},
    {CommandValue::kVolume, "音量", "0〜127"},
    {CommandValue::kReverb, "残響", "0〜7"},
    {CommandValue::kPan, "ぱん", "0〜7"},
    {CommandValue::kChorus, "こーらす", "0〜7"},
    {CommandValue::kGate, "幅", "0〜7"},
    {CommandValue::kKey, "調性", "0〜14"},
};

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

}  // namespace

std::span<const CommandRange> CommandRanges() { return kCommandRanges; }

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
  for (const CommandRange& command : kCommandRanges) {
    json += first ? "" : ",";
    json += "{\"word\":\"" + std::string(command.word) + "\",\"range\":\"" +
            std::string(command.range) + "\"}";
    first = false;
  }
  return json + "]}";
}

}  // namespace gakufu

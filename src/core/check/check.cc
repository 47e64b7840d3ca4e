// The check of a score: the conversion's own stages, with the origin of
// every character kept, give the part texts; the track compiler, with this
// file's observer listening, writes the file and tells of every note,
// command and passed-over character; the file's own events give each
// note's time and length.
#include "check/check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "check/hints.h"
#include "convert/diagnostics.h"
#include "convert/traced_score.h"
#include "midi/command_words.h"
#include "check/number_text.h"
#include "midi/smf_reader.h"
#include "midi/smf_writer.h"
#include "midi/tempo_map.h"
#include "midi/track_compiler.h"
#include "score/decoding.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/places.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

std::string RefusalMessage(CommandValue value, double n) {
  constexpr const CommandWord& octave =
      CommandWordOf(CommandValue::kOctaveAboveNine);
  if (value == CommandValue::kOctaveWithoutNumber)
    return "「" + std::string(octave.word) +
           "」の後に数字がないので、この命令は何もしません。";
  if (value == octave.value)
    return "「" + std::string(octave.word) + "」の値 " + NumberText(n) +
           " は " + std::string(octave.range) + " の外なので、オクターブは " +
           std::string(octave.initial) + " に戻ります。";
  // The command as the score writes it and the values it takes.
  for (const CommandWord& command : kCommandWords) {
    if (command.value != value) continue;
    return "「" + std::string(command.word) + "」の値 " + NumberText(n) + " は " +
           std::string(command.range) + " の外なので、この命令は何もしません。";
  }
  return "この命令の値は何もしません。";
}

// What the compiler makes of each part, told in places of the score: the
// notes it writes (those within the key range are the file's sounding
// notes, in order), the letters, kana and kanji it passes over, and the
// command values it refuses.
class PartReading final : public CompilerObserver {
 public:
  // Where a sounding note was written, and up to where (exclusive).
  struct NotePlace {
    std::uint32_t source;
    std::uint32_t recall;
    std::uint32_t end;
    std::uint32_t chain;
  };

  PartReading(const PartTable& parts, SourceRanges& ranges,
              const std::unordered_set<std::uint32_t>& recalls,
              std::vector<RawFinding>& findings, HintReader& hints,
              bool places)
      : parts_(parts), ranges_(ranges), recalls_(recalls),
        findings_(findings), hints_(hints), places_(places) {}

  const std::vector<NotePlace>& Notes(int slot) const { return notes_[slot]; }
  std::vector<std::uint32_t>& unread() { return unread_; }

  void OnNote(int slot, const HeardNote& note) override {
    const std::size_t letter = note.letter;
    const std::size_t last = note.last;
    const double pitch = note.pitch;
    Enter(slot);
    hints_.Note(slot, note);
    const bool sounds = pitch >= 0 && pitch <= 127;
    if (sounds && !places_) return;  // its place is not asked for
    // Letters and their last characters come in the order of the text.
    const SourceRange range = ranges_.InOrder(slot, letter, last);
    const Trace trace = range.first;
    const std::uint32_t end = range.end;
    if (sounds) {
      notes_[slot].push_back({trace.source, trace.recall, end, trace.chain});
      return;
    }
    if (parts_[slot][letter] == U'H' || trace.source == kNoSource) return;
    findings_.push_back({trace.source, "note_out_of_range",
                         "この音は MIDI の音域 0〜127 の外（" +
                             NumberText(pitch) + "）なので鳴りません。",
                         end});
  }

  void OnCommand(int slot, std::size_t at, std::size_t length,
                 std::size_t window, CommandValue value, double n) override {
    Heard(slot, at, length);
    hints_.Command(slot, at, length, window, value, n, true);
  }

  void OnRefused(int slot, std::size_t at, std::size_t length,
                 std::size_t window, CommandValue value, double n) override {
    Heard(slot, at, length);
    hints_.Command(slot, at, length, window, value, n, false);
    const std::u32string& text = parts_[slot];
    const std::uint32_t source = ranges_.Source(slot, at);
    if (source == kNoSource) return;
    // Up to the end of the number it read.
    std::size_t used = 0;
    if (window > 0 && at + length < text.size())
      LeadingNumber(std::u32string_view(text).substr(at + length, window), &used);
    findings_.push_back({source, "command_no_effect", RefusalMessage(value, n),
                         ranges_.At(slot, at, at + length + used - 1).end});
  }

  void OnPassed(int slot, std::size_t pos) override {
    Enter(slot);
    hints_.Passed(slot, pos);
    if (pos < heard_end_) return;  // a character of a command word
    const char32_t c = parts_[slot][pos];
    if (!IsWordCharacter(c) || c == U'S') return;
    const std::uint32_t source = ranges_.Source(slot, pos);
    if (source == kNoSource) return;
    if (c == U'同' && recalls_.contains(source)) return;
    unread_.push_back(source);
  }

 private:
  void Heard(int slot, std::size_t at, std::size_t length) {
    Enter(slot);
    heard_end_ = std::max(heard_end_, at + length);
  }

  // A new part: no command word of the last one covers its characters.
  void Enter(int slot) {
    if (slot == slot_) return;
    slot_ = slot;
    heard_end_ = 0;
  }

  const PartTable& parts_;
  SourceRanges& ranges_;
  const std::unordered_set<std::uint32_t>& recalls_;
  std::vector<RawFinding>& findings_;
  HintReader& hints_;
  const bool places_;  // the sounding notes' places are kept
  std::array<std::vector<NotePlace>, kSlotCount> notes_;
  std::vector<std::uint32_t> unread_;
  int slot_ = -1;
  std::size_t heard_end_ = 0;  // the end of the latest command word
};

// Runs of neighbouring sources, each reported once with its text.
void ReportRuns(std::vector<std::uint32_t> sources, std::u32string_view score,
                const char* kind,
                std::string (*message)(std::u32string_view run),
                std::vector<RawFinding>& findings) {
  // Mostly found in order already.
  if (!std::is_sorted(sources.begin(), sources.end()))
    std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  for (std::size_t i = 0; i < sources.size();) {
    std::size_t j = i + 1;
    while (j < sources.size() && sources[j] == sources[j - 1] + 1) ++j;
    const std::u32string_view run = score.substr(sources[i], j - i);
    findings.push_back({sources[i], kind, message(run), sources[j - 1] + 1});
    i = j;
  }
}

std::string Quoted(std::u32string_view run) {
  constexpr std::size_t kShown = 12;
  if (run.size() <= kShown) return "「" + EncodeUtf8(run) + "」";
  return "「" + EncodeUtf8(run.substr(0, kShown)) + "…」";
}

RawFinding FromStage(const StageNote& note) {
  const Diagnostic& row = DiagnosticOf(note.event);
  return {note.source, std::string(row.kind),
          WithNumber(row.finding, NumberText(note.number)), note.end};
}

}  // namespace

CheckResult CheckScore(std::u32string_view text,
                       const ConversionOptions& options,
                       std::span<const std::size_t> undecodable_at,
                       NoteDetail detail) {
  const bool every_note = detail == NoteDetail::kEveryNote;
  CheckResult result;
  // The conversion's own stages, keeping the origin of every character.
  TracedScore traced(text, options);
  const PartTable& parts = traced.parts();
  const StageLog& log = traced.log();
  result.track_count = traced.track_count();
  SmfWriter writer(&result.midi);
  writer.WriteHeaderChunk(result.track_count);
  // Room for the file at once, as the conversion makes it.
  std::size_t characters = 0;
  for (const std::u32string& part : parts) characters += part.size();
  result.midi.reserve(
      std::min(result.midi.size() + 4 * characters, options.max_output_bytes));
  std::vector<RawFinding> raw;
  for (const StageNote& note : log.notes) raw.push_back(FromStage(note));
  const std::unordered_set<std::uint32_t> recalls(log.recalls.begin(),
                                                  log.recalls.end());
  HintReader hint_reader(parts, traced.ranges());
  PartReading reading(parts, traced.ranges(), recalls, raw, hint_reader,
                      every_note);
  std::optional<Finding> cut;  // about the whole score
  const int cut_slot = traced.Compile(writer, reading);
  std::vector<RawFinding> hints = hint_reader.Finish();
  result.notices = traced.notices();
  if (cut_slot != 0) {
    cut = Finding{std::nullopt, std::string(kCutKind), result.notices.back(),
                  std::nullopt};
  }
  // The texts and their origins are let go before the notes are made.
  std::array<bool, kSlotCount> played{};
  std::size_t sounding = 0;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    played[slot] = !parts[slot].empty();
    sounding += reading.Notes(slot).size();
    traced.Release(slot);
  }
  std::vector<std::uint32_t> unread = std::move(reading.unread());

  result.notes.reserve(sounding);
  Positions positions(text);
  std::size_t letter_line = 0;
  std::size_t recall_line = 0;
  std::vector<TrackEvents> tracks;
  std::size_t notes_heard = 0;
  constexpr std::size_t kHeaderSize = 14;
  std::size_t chunk = kHeaderSize;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    if (!played[slot]) continue;
    const std::vector<PartReading::NotePlace>& places = reading.Notes(slot);
    auto next_place = places.begin();
    const int track_number = static_cast<int>(tracks.size()) + 1;
    TrackEvents& track = tracks.emplace_back();
    CheckTrack summary;
    summary.part = slot;
    const std::size_t first_note = result.notes.size();
    chunk = ReadTrack(
        result.midi, chunk, track,
        [&](double tick, int, int key, int velocity) {
          ++summary.notes;
          summary.lowest_key = std::min(summary.lowest_key.value_or(127), key);
          summary.highest_key = std::max(summary.highest_key.value_or(0), key);
          if (!every_note) return kNotKept;
          CheckNote& note = result.notes.emplace_back();
          note.track = static_cast<std::uint8_t>(track_number);
          note.part = static_cast<std::uint8_t>(slot);
          note.start_tick = tick;
          note.length_ticks = -1;
          note.key = static_cast<std::uint8_t>(key);
          note.velocity = static_cast<std::uint8_t>(velocity);
          if (next_place != places.end()) {
            const PartReading::NotePlace& place = *next_place++;
            positions.Set(place.source, letter_line, note.at);
            positions.Set(place.end, letter_line, note.end);
            positions.Set(place.recall, recall_line, note.recalled_at);
            note.recall = place.chain;
          }
          return result.notes.size() - 1;
        },
        [&](std::size_t index, double tick) {
          CheckNote& ended = result.notes[index];
          ended.length_ticks = tick - ended.start_tick;
        });
    // Notes that no note-off ends sound to the end of the track.
    for (std::size_t i = first_note; i < result.notes.size(); ++i) {
      CheckNote& note = result.notes[i];
      if (note.length_ticks < 0) note.length_ticks = track.end_tick - note.start_tick;
    }
    summary.channel = track.channel == 0 ? slot : track.channel;
    summary.programs = track.programs;
    summary.length_ticks = track.end_tick;
    notes_heard += static_cast<std::size_t>(summary.notes);
    result.tracks.push_back(std::move(summary));
  }
  // The chain of recalls the notes name, each at its place.
  if (every_note) {
    result.recalls.reserve(log.chain.size());
    std::size_t chain_line = 0;
    for (const StageLog::Link& link : log.chain) {
      CheckRecall& recall = result.recalls.emplace_back();
      positions.Set(link.recall, chain_line, recall.at);
      recall.outer = link.outer;
    }
  }
  // Tempo events act on every track, from wherever they stand.
  std::vector<TempoChange> changes;
  for (const TrackEvents& track : tracks)
    changes.insert(changes.end(), track.tempi.begin(), track.tempi.end());
  TempoMap tempi(std::move(changes));
  for (std::size_t i = 0; i < tracks.size(); ++i)
    result.tracks[i].seconds = tempi.SecondsAt(tracks[i].end_tick);
  result.tempi = tempi.Take();
  ReportRuns(
      unread, text, "unread_text",
      [](std::u32string_view run) {
        return Quoted(run) + "は音符でも命令でもないので読まれません。";
      },
      raw);
  std::vector<std::uint32_t> undecodable;
  for (std::size_t index : undecodable_at)
    if (index < text.size()) undecodable.push_back(static_cast<std::uint32_t>(index));
  ReportRuns(
      undecodable, text, "undecodable_bytes",
      [](std::u32string_view) {
        return std::string(
            "ここに文字として読めないバイトがあります。文字コードを確かめてください。");
      },
      raw);

  // By place, the whole-score findings last, each finding once (a
  // recalled phrase repeats its text). A finding's place in the score is
  // its order, so the findings are put in order by their places alone: a
  // score may have a hundred thousand, and each carries its texts.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> order;  // place, index
  order.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i)
    order.emplace_back(raw[i].source, static_cast<std::uint32_t>(i));
  // Each source of findings (the stages, each part's reading, the unread
  // runs) gives them in order.
  MergeOrderedRuns(order, std::less<>());
  result.findings.reserve(raw.size() + 2);
  std::size_t finding_line = 0;
  bool whole_score = false;
  for (const auto& [source, index] : order) {
    RawFinding& finding = raw[index];
    if (source == kNoSource && !whole_score) {
      whole_score = true;
      if (cut) result.findings.push_back(std::move(*cut));
    }
    const std::uint32_t end = finding.end != kNoSource ? finding.end
                              : source != kNoSource ? source + 1
                                                    : kNoSource;
    std::optional<SourcePosition> at = positions.Of(source, finding_line);
    std::optional<SourcePosition> until = positions.Of(end, finding_line);
    if (!at) until.reset();
    if (!result.findings.empty()) {
      const Finding& last = result.findings.back();
      if (last.at == at && last.kind == finding.kind && last.message == finding.message)
        continue;
    }
    result.findings.push_back({at, std::move(finding.kind),
                               std::move(finding.message), until});
  }
  if (!whole_score && cut) result.findings.push_back(std::move(*cut));
  if (notes_heard == 0)
    result.findings.push_back({std::nullopt, "no_notes",
                               "この楽譜からは音がひとつも出ません。",
                               std::nullopt});
  // The hints by place, each once: a recalled phrase brings its text again.
  std::sort(hints.begin(), hints.end(), [](const RawFinding& a, const RawFinding& b) {
    return std::tie(a.source, a.kind) < std::tie(b.source, b.kind);
  });
  std::size_t hint_line = 0;
  std::uint32_t last_source = kNoSource;
  for (std::size_t i = 0; i < hints.size(); ++i) {
    RawFinding& hint = hints[i];
    // Sorted by place and kind: the same again follows at once.
    if (i > 0 && hint.source == last_source && hint.kind == hints[i - 1].kind) continue;
    last_source = hint.source;
    const std::uint32_t end = hint.end != kNoSource ? hint.end : hint.source + 1;
    std::optional<SourcePosition> at = positions.Of(hint.source, hint_line);
    std::optional<SourcePosition> until = positions.Of(end, hint_line);
    if (!at) continue;
    result.hints.push_back({at, std::move(hint.kind), std::move(hint.message), until});
  }
  return result;
}

}  // namespace gakufu

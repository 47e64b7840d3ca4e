// The check of a score: the traced stages give the part texts with the
// origin of every character, the real track compiler writes the file and
// names the letter of every note, and the file's own events give each
// note's time and length.
#include "check/check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "check/traced_stages.h"
#include "midi/smf_writer.h"
#include "midi/track_compiler.h"
#include "score/leading_number.h"
#include "score/notation.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

using check::kNoSource;
using check::StageEvent;
using check::StageNote;
using check::Trace;
using check::TracedConversion;

constexpr double kTicksPerQuarter = 96;
constexpr double kDefaultMicrosPerQuarter = 500000;  // 120 a minute
constexpr std::uint8_t kEndOfTrack = 0x2F;

// The notes the compiler wrote, by slot: the letters of those within the
// key range (the file's sounding notes, in order) apart from the few
// outside it, so that each sounding note costs four bytes here.
class NoteList final : public NoteObserver {
 public:
  struct SilentNote {
    std::size_t letter;
    double pitch;
  };
  void OnNote(int slot, std::size_t letter, double pitch) override {
    if (pitch >= 0 && pitch <= 127)
      sounding_[slot].push_back(static_cast<std::uint32_t>(letter));
    else
      silent_[slot].push_back({letter, pitch});
  }
  const std::vector<std::uint32_t>& Sounding(int slot) const {
    return sounding_[slot];
  }
  const std::vector<SilentNote>& Silent(int slot) const { return silent_[slot]; }

 private:
  std::array<std::vector<std::uint32_t>, kSlotCount> sounding_;
  std::array<std::vector<SilentNote>, kSlotCount> silent_;
};

// What a track chunk holds besides its notes.
struct TrackEvents {
  std::vector<int> programs;  // each once, in the order first selected
  std::vector<std::pair<double, double>> tempi;  // tick, microseconds
  double end_tick = 0;
  int channel = 0;  // of its last sounding note, 0 without one
};

// Walks the track chunk at `chunk` (as the writer made it) and hands every
// sounding note-on to `on_note(tick, channel, key, velocity)`, which
// returns the note's index in `notes`; each note-off ends the earliest
// sounding note of its channel and key there. Returns the chunk's end.
template <typename OnNote>
std::size_t ReadTrack(std::string_view file, std::size_t chunk,
                      TrackEvents& track, std::vector<CheckNote>& notes,
                      OnNote on_note) {
  constexpr std::size_t kChunkHeaderSize = 8;
  const auto* const bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const std::size_t length = std::size_t{bytes[chunk + 4]} << 24 |
                             std::size_t{bytes[chunk + 5]} << 16 |
                             std::size_t{bytes[chunk + 6]} << 8 |
                             bytes[chunk + 7];
  const std::uint8_t* p = bytes + chunk + kChunkHeaderSize;
  const std::uint8_t* const end =
      bytes + std::min(file.size(), chunk + kChunkHeaderSize + length);
  // The sounding notes of each channel and key, oldest first from `head`.
  struct Sounding {
    std::vector<std::size_t> notes;
    std::size_t head = 0;
  };
  std::vector<Sounding> sounding(16 * 128);
  const std::size_t first_note = notes.size();
  double tick = 0;
  // The writer made the chunk, so it is whole; the bounds are kept all the
  // same, and an event cut short ends the reading.
  while (p < end) {
    std::uint32_t delta = 0;
    std::uint8_t b = 0;
    do {
      b = *p++;
      delta = delta << 7 | (b & 0x7F);
    } while ((b & 0x80) != 0 && p < end);
    tick += delta;
    if (p == end) break;
    const std::uint8_t status = *p++;
    if (status == kMetaEvent) {
      if (end - p < 2) break;
      const std::uint8_t type = p[0];
      const std::uint8_t size = p[1];
      p += 2;
      if (type == kSetTempo && size == kSetTempoLength && end - p >= 3)
        track.tempi.emplace_back(tick, double(p[0] << 16 | p[1] << 8 | p[2]));
      p += std::min<std::size_t>(size, static_cast<std::size_t>(end - p));
      if (type == kEndOfTrack) break;
      continue;
    }
    const int kind = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    if (kind == kProgramChange) {
      if (p == end) break;
      const int program = *p++;
      if (std::find(track.programs.begin(), track.programs.end(), program) ==
          track.programs.end())
        track.programs.push_back(program);
      continue;
    }
    if (end - p < 2) break;
    const int key = p[0] & 0x7F;
    const int velocity = p[1];
    p += 2;
    if (kind != kNoteOn && kind != kNoteOff) continue;
    Sounding& open = sounding[static_cast<std::size_t>((channel - 1) * 128 + key)];
    if (kind == kNoteOn && velocity > 0) {
      open.notes.push_back(on_note(tick, channel, key, velocity));
      track.channel = channel;
    } else if (kind == kNoteOff && open.head < open.notes.size()) {
      CheckNote& ended = notes[open.notes[open.head++]];
      ended.length_ticks = tick - ended.start_tick;
      if (open.head == open.notes.size()) {
        open.notes.clear();
        open.head = 0;
      }
    }
  }
  track.end_tick = tick;
  // Notes that no note-off ends sound to the end of the track.
  for (std::size_t i = first_note; i < notes.size(); ++i)
    if (notes[i].length_ticks < 0) notes[i].length_ticks = tick - notes[i].start_tick;
  return static_cast<std::size_t>(end - bytes);
}

// Seconds from the start to `tick` at the tempi of every track together.
double SecondsAt(const std::vector<std::pair<double, double>>& tempi,
                 double tick) {
  double seconds = 0;
  double last_tick = 0;
  double micros = kDefaultMicrosPerQuarter;
  for (const auto& [at, value] : tempi) {
    if (at >= tick) break;
    seconds += (at - last_tick) / kTicksPerQuarter * micros / 1e6;
    last_tick = at;
    micros = value;
  }
  return seconds + (tick - last_tick) / kTicksPerQuarter * micros / 1e6;
}

// Lines and columns of the decoded score, with the line ends the reader
// knows (CR LF, LF, CR).
class Positions {
 public:
  explicit Positions(std::u32string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      starts_.push_back(static_cast<std::uint32_t>(pos));
      NextLine(text, &pos);
    }
  }
  // Sets `to` to the place of `source`, if it has one. `line` is where the
  // search starts, and where it is left: a caller that asks in the order of
  // the score (and one for each kind of place, as a note's letter and its
  // recall lie apart) mostly finds the line it holds, or one a little on.
  void Set(std::uint32_t source, std::size_t& line, SourcePosition& to) {
    if (source == kNoSource || starts_.empty()) return;
    if (line < starts_.size() && source >= starts_[line]) {
      line = LineOnFrom(source, line);
    } else {
      // Back to text met before, mostly: a recalled phrase's letters, each
      // time it is recalled.
      Known& known = known_[source % kKnownCount];
      if (known.source != source) known = {source, LineIn(source, 0, starts_.size())};
      line = known.line;
    }
    // Written in place: a place handed back by value costs more than the
    // search, a note at a time.
    to = SourcePosition{static_cast<int>(line + 1),
                        static_cast<int>(source - starts_[line] + 1)};
  }
  std::optional<SourcePosition> Of(std::uint32_t source, std::size_t& line) {
    SourcePosition at;
    Set(source, line, at);
    if (at.line == 0) return std::nullopt;
    return at;
  }

 private:
  // The line of `source`, which lies on line `from` or after it: searched
  // in steps that double (a part's next note is mostly on the same line or
  // a few lines on, past the other parts' lines), then halved.
  std::size_t LineOnFrom(std::uint32_t source, std::size_t from) const {
    std::size_t step = 1;
    while (from + step < starts_.size() && starts_[from + step] <= source) {
      from += step;
      step *= 2;
    }
    if (step == 1) return from;  // the same line
    return LineIn(source, from, std::min(from + step, starts_.size()));
  }
  // The line of `source` among lines `first` to `last`.
  std::size_t LineIn(std::uint32_t source, std::size_t first,
                     std::size_t last) const {
    const auto begin = starts_.begin();
    return static_cast<std::size_t>(
        std::upper_bound(begin + static_cast<std::ptrdiff_t>(first),
                         begin + static_cast<std::ptrdiff_t>(last), source) -
        begin - 1);
  }

  std::vector<std::uint32_t> starts_;
  struct Known {
    std::uint32_t source = kNoSource;
    std::size_t line = 0;
  };
  static constexpr std::size_t kKnownCount = 4096;
  std::vector<Known> known_ = std::vector<Known>(kKnownCount);
};

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static constexpr unsigned kLead[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k)
      out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
  }
  return out;
}

// A number as a score would write it: whole numbers without a point.
std::string NumberText(double value) {
  if (!std::isfinite(value)) return "?";
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  char buffer[32];
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "?";
#else
  // Some standard libraries (libc++ 14, used for the WebAssembly build)
  // write only integers with to_chars: the shortest %g that reads back as
  // the same value is the same digits.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
#endif
}

// A finding before it has its place in lines and columns.
struct RawFinding {
  std::uint32_t source;
  std::string kind;
  std::string message;
};

// The commands whose number can fall outside what they accept, with the
// range they accept as the compiler tests it.
bool WholeUpTo(double n, double high) {
  return n >= 0 && n < high + 1 && MakeWhole(n) <= high;
}
struct RangedCommand {
  std::u32string_view word;
  std::string_view name;   // as the score writes it
  std::size_t width;       // characters of the number window
  std::string_view range;  // as the message gives it
  bool (*accepts)(double n);
};
constexpr RangedCommand kRangedCommands[] = {
    {U"楽器", "楽器", 4, "0〜127", [](double n) { return WholeUpTo(n, 127); }},
    {U"てんぽ", "てんぽ", 4, "40〜320",
     [](double n) { return n > 39 && n < 321; }},
    {U"音量", "音量", 4, "0〜127", [](double n) { return WholeUpTo(n, 127); }},
    {U"残響", "残響", 2, "0〜7", [](double n) { return WholeUpTo(n, 7); }},
    {U"ぱん", "ぱん", 2, "0〜7", [](double n) { return WholeUpTo(n, 7); }},
    {U"こ+Aす", "こーらす", 2, "0〜7", [](double n) { return WholeUpTo(n, 7); }},
    {U"幅", "幅", 2, "0〜7", [](double n) { return WholeUpTo(n, 7); }},
    // 13 and 14 choose the scale, 0 to below 13 the key.
    {U"調性", "調性", 4, "0〜14",
     [](double n) { return (n >= 0 && n < 13) || n == 13 || n == 14; }},
};

// Words read between notes with no number of their own to test.
constexpr std::u32string_view kPlainWords[] = {
    U"りずむ", U"ばんく変更", U"ばんく", U"やや強", U"やや弱", U"強強",
    U"弱弱",   U"強",         U"弱",     U"上",     U"下",     U"間"};

// Reads a compiled part text as the compiler does, to tell which letters,
// kana and kanji nothing reads, and which command values do nothing.
class ReadingCheck {
 public:
  ReadingCheck(const std::u32string& text, const check::Origins& at,
               const std::unordered_set<std::uint32_t>& recalls,
               std::vector<std::uint32_t>& unread,
               std::vector<RawFinding>& findings)
      : text_(text), at_(at), recalls_(recalls), unread_(unread),
        findings_(findings) {}

  void Run() {
    const std::size_t end =
        text_.size() > kTailLookahead ? text_.size() - kTailLookahead : 0;
    bool armed = false;  // "長" waits for its length
    std::size_t pos = 0;
    while (pos < end) {
      const char32_t c = text_[pos];
      if (IsNoteLetter(c)) {
        armed = false;
        for (++pos; pos < end && !IsNoteLetter(text_[pos]) &&
                    !IsCommandInitial(text_[pos]);
             ++pos)
          Unread(pos);
        continue;
      }
      if (armed) {
        armed = false;
        if (IsLengthDigit(c)) {
          ReadLength(text_, &pos);
          ++pos;
          continue;
        }
        if (c == U'さ') {
          armed = true;
          ++pos;
          continue;
        }
      }
      if (c == U'長') {
        armed = true;
        ++pos;
        continue;
      }
      // Every command word begins with a character beyond ASCII.
      const std::size_t used = c < 0x80 ? 0 : Command(pos);
      if (used > 0) {
        pos += used;
        continue;
      }
      Unread(pos);
      ++pos;
    }
  }

 private:
  bool WordAt(std::size_t pos, std::u32string_view word) const {
    return std::u32string_view(text_).substr(pos).starts_with(word);
  }
  double NumberAt(std::size_t pos, std::size_t width) const {
    if (pos >= text_.size()) return 0;
    return LeadingNumber(std::u32string_view(text_).substr(pos, width));
  }

  // The characters of the command word at `pos`, or 0.
  std::size_t Command(std::size_t pos) {
    // The bank word's "ば" is the one initial that does not end a note.
    if (!IsCommandInitial(text_[pos]) && text_[pos] != U'ば') return 0;
    if (WordAt(pos, U"おく")) return Octave(pos);
    for (const RangedCommand& command : kRangedCommands) {
      if (command.word[0] != text_[pos] || !WordAt(pos, command.word)) continue;
      const double n = NumberAt(pos + command.word.size(), command.width);
      if (!command.accepts(n))
        Report(pos, "command_no_effect",
               "「" + std::string(command.name) + "」の値 " + NumberText(n) +
                   " は " + std::string(command.range) +
                   " の外なので、この命令は何もしません。");
      return command.word.size();
    }
    for (std::u32string_view word : kPlainWords)
      if (word[0] == text_[pos] && WordAt(pos, word)) return word.size();
    return 0;
  }

  std::size_t Octave(std::size_t pos) {
    std::size_t window = pos + 2;
    std::size_t width = 3;
    if (WordAt(window, U"た+ぶ")) {
      window += 3;
      width = 2;
    }
    const char32_t first = window < text_.size() ? text_[window] : U'\0';
    if (first < U'0' || first > U'9') {
      Report(pos, "command_no_effect",
             "「おく」の後に数字がないので、この命令は何もしません。");
    } else if (const double n = NumberAt(window, width); n > 9) {
      Report(pos, "command_no_effect",
             "「おく」の値 " + NumberText(n) +
                 " は 0〜9 の外なので、オクターブは 5 に戻ります。");
    }
    return window - pos;
  }

  void Unread(std::size_t pos) {
    const char32_t c = text_[pos];
    if (!check::IsWordCharacter(c) || c == U'S') return;
    const std::uint32_t source = at_.Source(pos);
    if (source == kNoSource) return;
    if (c == U'同' && recalls_.contains(source)) return;
    unread_.push_back(source);
  }

  void Report(std::size_t pos, std::string kind, std::string message) {
    if (at_.Source(pos) == kNoSource) return;
    findings_.push_back({at_.Source(pos), std::move(kind), std::move(message)});
  }

  const std::u32string& text_;
  const check::Origins& at_;
  const std::unordered_set<std::uint32_t>& recalls_;
  std::vector<std::uint32_t>& unread_;
  std::vector<RawFinding>& findings_;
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
    findings.push_back({sources[i], kind, message(run)});
    i = j;
  }
}

std::string Quoted(std::u32string_view run) {
  constexpr std::size_t kShown = 12;
  if (run.size() <= kShown) return "「" + Utf8(run) + "」";
  return "「" + Utf8(run.substr(0, kShown)) + "…」";
}

RawFinding FromStage(const StageNote& note) {
  const std::string number = NumberText(note.number);
  switch (note.event) {
    case StageEvent::kUnclosedComment:
      return {note.source, "unclosed_comment",
              "この「（」が閉じられていないので、ここから後はすべて読まれません。"};
    case StageEvent::kUnclosedSkipRegion:
      return {note.source, "unclosed_skip_region",
              "「ここから読まない」が「ここまで」で閉じられていないので、ここから後はすべて読まれません。"};
    case StageEvent::kPartLineText:
      return {note.source, "part_line_text",
              "「ぱーと」の行の番号より後は読まれません。"};
    case StageEvent::kPartNotPlayed:
      return {note.source, "part_not_played",
              "ぱーと番号が 1〜16 でないので、次の「ぱーと」までの行は演奏されません。"};
    case StageEvent::kRewriteCut:
      return {note.source, "part_cut_at_limit",
              "ぱーと" + number +
                  " は楽器名やコード名の書き換えで長くなりすぎたので、ここから先は書き換えません。"};
    case StageEvent::kDrumCut:
      return {note.source, "part_cut_at_limit",
              "ぱーと" + number +
                  " は打楽器名の書き換えで長くなりすぎたので、ここから先は書き換えません。"};
    case StageEvent::kPhraseCut:
      return {note.source, "part_cut_at_limit",
              "ぱーと" + number +
                  " はフレーズの呼び出しで長くなりすぎたので、ここから先の呼び出しは何も入れません。"};
    case StageEvent::kStartCut:
      return {note.source, "part_cut_at_limit",
              "ぱーと" + number +
                  " は開始位置にかかるこの音の残りを休符で埋めきれないので、後の音が早く始まります。"};
    case StageEvent::kPhraseNotRecorded:
      return {note.source, "phrase_not_recorded",
              "フレーズ" + number +
                  " はここまでに記録されていないので、この呼び出しは何も入れません。"};
    case StageEvent::kPhraseHeaderAbandoned:
      return {note.source, "phrase_header_abandoned",
              "この「＊」の後に 1〜64 の番号と「「」が続かないので、フレーズになりません。"};
    case StageEvent::kMarkerWithoutEffect:
      return {note.source, "start_marker_no_effect",
              "この「S」は開始位置になりません（なるのは、Sのある一番大きい番号のぱーとの最初のSだけです）。"};
  }
  return {note.source, "", ""};
}

}  // namespace

CheckResult CheckScore(std::u32string_view text,
                       const ConversionOptions& options,
                       std::span<const std::size_t> undecodable_at) {
  CheckResult result;
  TracedConversion traced =
      check::TraceStages(text, options.rewrite_names, options.expansion_budget);
  result.track_count = traced.track_count;
  result.notices = std::move(traced.notices);

  PartTable parts;
  for (int slot = 1; slot < kSlotCount; ++slot)
    parts[slot] = std::move(traced.parts[slot].text);
  SmfWriter writer(&result.midi);
  writer.WriteHeaderChunk(result.track_count);
  // Room for the file at once, as the conversion makes it.
  std::size_t characters = 0;
  for (const std::u32string& part : parts) characters += part.size();
  result.midi.reserve(
      std::min(result.midi.size() + 4 * characters, options.max_output_bytes));
  NoteList compiled;
  if (result.track_count > 0) {
    const int cut_slot =
        CompileParts(parts, writer, options.max_output_bytes, &compiled);
    if (cut_slot != 0) {
      result.notices.push_back(OutputCutNotice(parts, cut_slot));
      result.findings.push_back(
          {std::nullopt, "part_cut_at_limit", result.notices.back()});
    }
  }

  std::vector<RawFinding> raw;
  for (const StageNote& note : traced.log.notes) raw.push_back(FromStage(note));

  // The texts are read first, and each note's trace taken, so that the
  // texts and their traces are let go before the notes are made.
  const std::unordered_set<std::uint32_t> recalls(traced.log.recalls.begin(),
                                                  traced.log.recalls.end());
  std::vector<std::uint32_t> unread;
  std::array<bool, kSlotCount> played{};
  std::array<std::vector<Trace>, kSlotCount> note_traces;
  std::size_t sounding = 0;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    std::u32string& part = parts[slot];
    if (part.empty()) continue;
    played[slot] = true;
    check::Origins& at = traced.parts[slot].at;
    for (const NoteList::SilentNote& silent : compiled.Silent(slot)) {
      const Trace trace = at[silent.letter];
      if (part[silent.letter] != U'H' && trace.source != kNoSource)
        raw.push_back({trace.source, "note_out_of_range",
                       "この音は MIDI の音域 0〜127 の外（" +
                           NumberText(silent.pitch) + "）なので鳴りません。"});
    }
    // The file's sounding note-ons are the compiler's notes within the key
    // range, in the same order.
    std::vector<Trace>& traces = note_traces[slot];
    traces.reserve(compiled.Sounding(slot).size());
    std::size_t run = 0;
    for (std::uint32_t letter : compiled.Sounding(slot))
      traces.push_back(at.InOrder(letter, run));
    sounding += traces.size();
    ReadingCheck(part, at, recalls, unread, raw).Run();
    std::u32string().swap(part);
    at.Release();
  }

  result.notes.reserve(sounding);
  Positions positions(text);
  std::size_t letter_line = 0;
  std::size_t recall_line = 0;
  std::vector<TrackEvents> tracks;
  constexpr std::size_t kHeaderSize = 14;
  std::size_t chunk = kHeaderSize;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    if (!played[slot]) continue;
    const std::vector<Trace>& traces = note_traces[slot];
    auto next_trace = traces.begin();
    const int track_number = static_cast<int>(tracks.size()) + 1;
    TrackEvents& track = tracks.emplace_back();
    const std::size_t first_note = result.notes.size();
    chunk = ReadTrack(
        result.midi, chunk, track, result.notes,
        [&](double tick, int, int key, int velocity) {
          CheckNote& note = result.notes.emplace_back();
          note.track = static_cast<std::uint8_t>(track_number);
          note.part = static_cast<std::uint8_t>(slot);
          note.start_tick = tick;
          note.length_ticks = -1;
          note.key = static_cast<std::uint8_t>(key);
          note.velocity = static_cast<std::uint8_t>(velocity);
          if (next_trace != traces.end()) {
            const Trace trace = *next_trace++;
            positions.Set(trace.source, letter_line, note.at);
            positions.Set(trace.recall, recall_line, note.recalled_at);
          }
          return result.notes.size() - 1;
        });
    CheckTrack& summary = result.tracks.emplace_back();
    summary.part = slot;
    summary.channel = track.channel == 0 ? slot : track.channel;
    summary.programs = track.programs;
    summary.length_ticks = track.end_tick;
    for (std::size_t i = first_note; i < result.notes.size(); ++i) {
      const int key = result.notes[i].key;
      ++summary.notes;
      summary.lowest_key = std::min(summary.lowest_key.value_or(127), key);
      summary.highest_key = std::max(summary.highest_key.value_or(0), key);
    }
  }
  // Tempo events act on every track, from wherever they stand.
  std::vector<std::pair<double, double>> tempi;
  for (const TrackEvents& track : tracks)
    tempi.insert(tempi.end(), track.tempi.begin(), track.tempi.end());
  std::stable_sort(tempi.begin(), tempi.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < tracks.size(); ++i)
    result.tracks[i].seconds = SecondsAt(tempi, tracks[i].end_tick);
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

  std::size_t finding_line = 0;
  for (RawFinding& finding : raw) {
    result.findings.push_back({positions.Of(finding.source, finding_line),
                               std::move(finding.kind),
                               std::move(finding.message)});
  }
  if (result.notes.empty())
    result.findings.push_back({std::nullopt, "no_notes",
                               "この楽譜からは音がひとつも出ません。"});
  // By place, the whole-score findings last; each finding once (a recalled
  // phrase repeats its text).
  const auto key = [](const Finding& f) {
    return std::make_tuple(!f.at.has_value(), f.at ? f.at->line : 0,
                           f.at ? f.at->column : 0);
  };
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
  result.findings.erase(
      std::unique(result.findings.begin(), result.findings.end(),
                  [](const Finding& a, const Finding& b) {
                    return a.at == b.at && a.kind == b.kind && a.message == b.message;
                  }),
      result.findings.end());
  return result;
}

namespace {

// Blocks of this size keep a report's memory small and its writes few.
constexpr std::size_t kBlockBytes = 64 << 10;

void WriteJsonString(BlockWriter& out, std::string_view text) {
  out << '"';
  std::size_t plain = 0;  // the start of the run of text needing no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char* escape = nullptr;
    switch (c) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) continue;
    }
    out << text.substr(plain, i - plain);
    plain = i + 1;
    if (escape != nullptr) {
      out << escape;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      const char code[] = {'\\', 'u', '0', '0', kHex[(c >> 4) & 0xF],
                           kHex[c & 0xF]};
      out << std::string_view(code, sizeof code);
    }
  }
  out << text.substr(plain) << '"';
}

void WritePosition(BlockWriter& out, const SourcePosition& at) {
  if (at.line == 0) {
    out << "null";
    return;
  }
  out << "{\"line\":" << at.line << ",\"column\":" << at.column << '}';
}
void WritePosition(BlockWriter& out, const std::optional<SourcePosition>& at) {
  WritePosition(out, at.value_or(SourcePosition{}));
}

void WriteJsonNumber(BlockWriter& out, double value) {
  if (!std::isfinite(value)) {
    out << "null";
  } else if (value == std::floor(value) && std::fabs(value) < 1e15) {
    out << static_cast<long long>(value);  // the common case, without a string
  } else {
    out << NumberText(value);
  }
}

void WriteJsonKey(BlockWriter& out, const std::optional<int>& key) {
  if (key)
    out << *key;
  else
    out << "null";
}

// Keeps the whole text, for CheckResultJson.
class StringSink final : public TextSink {
 public:
  bool Write(std::string_view text) override {
    text_ += text;
    return true;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

BlockWriter::BlockWriter(TextSink& sink) : sink_(sink) {
  block_.reserve(kBlockBytes);
}

BlockWriter& BlockWriter::operator<<(std::string_view text) {
  if (!ok_) return *this;
  if (block_.size() + text.size() > kBlockBytes) {
    Flush();
    // A piece larger than a block goes to the sink as it is.
    if (text.size() > kBlockBytes) {
      if (ok_) ok_ = sink_.Write(text);
      return *this;
    }
  }
  block_ += text;
  return *this;
}

BlockWriter& BlockWriter::operator<<(long long number) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

bool BlockWriter::Flush() {
  if (ok_ && !block_.empty()) ok_ = sink_.Write(block_);
  block_.clear();
  return ok_;
}

bool WriteCheckResultJson(const CheckResult& result, std::string_view file_name,
                          TextSink& sink) {
  BlockWriter out(sink);
  out << "{\"file\":";
  WriteJsonString(out, file_name);
  out << ",\"track_count\":" << result.track_count << ",\"notices\":[";
  for (std::size_t i = 0; i < result.notices.size(); ++i) {
    if (i > 0) out << ',';
    WriteJsonString(out, result.notices[i]);
  }
  out << "],\"tracks\":[";
  for (std::size_t i = 0; i < result.tracks.size(); ++i) {
    const CheckTrack& t = result.tracks[i];
    if (i > 0) out << ',';
    out << "{\"part\":" << t.part << ",\"channel\":" << t.channel
        << ",\"programs\":[";
    for (std::size_t k = 0; k < t.programs.size(); ++k) {
      if (k > 0) out << ',';
      out << t.programs[k];
    }
    out << "],\"notes\":" << t.notes << ",\"lowest_key\":";
    WriteJsonKey(out, t.lowest_key);
    out << ",\"highest_key\":";
    WriteJsonKey(out, t.highest_key);
    out << ",\"length_ticks\":";
    WriteJsonNumber(out, t.length_ticks);
    out << ",\"seconds\":";
    WriteJsonNumber(out, std::round(t.seconds * 1000) / 1000);
    out << '}';
  }
  out << "],\"notes\":[";
  for (std::size_t i = 0; i < result.notes.size() && out.ok(); ++i) {
    const CheckNote& n = result.notes[i];
    if (i > 0) out << ',';
    out << "{\"track\":" << int{n.track} << ",\"part\":" << int{n.part}
        << ",\"start_tick\":";
    WriteJsonNumber(out, n.start_tick);
    out << ",\"length_ticks\":";
    WriteJsonNumber(out, n.length_ticks);
    out << ",\"key\":" << int{n.key} << ",\"velocity\":" << int{n.velocity}
        << ",\"at\":";
    WritePosition(out, n.at);
    out << ",\"recalled_at\":";
    WritePosition(out, n.recalled_at);
    out << '}';
  }
  out << "],\"findings\":[";
  for (std::size_t i = 0; i < result.findings.size() && out.ok(); ++i) {
    const Finding& f = result.findings[i];
    if (i > 0) out << ',';
    out << "{\"at\":";
    WritePosition(out, f.at);
    out << ",\"kind\":";
    WriteJsonString(out, f.kind);
    out << ",\"message\":";
    WriteJsonString(out, f.message);
    out << '}';
  }
  out << "]}\n";
  return out.Flush();
}

std::string CheckResultJson(const CheckResult& result,
                            std::string_view file_name) {
  StringSink sink;
  WriteCheckResultJson(result, file_name, sink);
  return sink.Take();
}

}  // namespace gakufu

// The MusicXML writer: one grid of measures for all parts, each part's
// events cut at the bar lines and at the ties the score wrote, each piece
// drawn as the note values that make it up.
#include "sheet/musicxml.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "check/instrument_ranges.h"
#include "midi/command_words.h"
#include "score/decoding.h"
#include "score/notation.h"

namespace gakufu {
namespace {

constexpr std::int64_t kQuarter = kSheetDivisions;
constexpr std::int64_t kWhole = 4 * kQuarter;
// The shortest bar a written bar line can make: a 32nd note. Time
// signatures count in quarters, eighths, 16ths or 32nds; a bar line that
// leaves a bar of some other length (after a triplet that does not end with
// the bar) is not a measure's end.
constexpr std::int64_t kShortestBar = kQuarter / 8;

// A note value: its base type, dotted or in a tuplet. "33" and "93" (a
// triplet within a triplet) are drawn as one tuplet of nine in the time of
// four.
struct NoteValue {
  std::int64_t units = 0;
  std::int64_t base = 0;  // the units of its type, undotted, untupled
  const char* type = "";
  bool dotted = false;
  int actual = 1;  // notes of the tuplet in the time of `normal`
  int normal = 1;
};

struct BaseType {
  std::int64_t units;
  const char* type;
};
constexpr BaseType kBaseTypes[] = {
    {kWhole, "whole"},          {kWhole / 2, "half"},
    {kQuarter, "quarter"},      {kQuarter / 2, "eighth"},
    {kQuarter / 4, "16th"},     {kQuarter / 8, "32nd"},
    {kQuarter / 16, "64th"},    {kQuarter / 32, "128th"},
};

std::vector<NoteValue> MakeNoteValues() {
  std::vector<NoteValue> values;
  for (const BaseType& base : kBaseTypes) {
    values.push_back({base.units, base.units, base.type, false, 1, 1});
    if (base.units % 2 == 0)
      values.push_back({base.units * 3 / 2, base.units, base.type, true, 1, 1});
    values.push_back({base.units * 2 / 3, base.units, base.type, false, 3, 2});
    values.push_back({base.units * 4 / 9, base.units, base.type, false, 9, 4});
  }
  std::sort(values.begin(), values.end(),
            [](const NoteValue& a, const NoteValue& b) { return a.units > b.units; });
  return values;
}

// Lengths up to this are split by a table; longer ones lose whole notes
// first.
constexpr std::int64_t kTableLimit = 2 * kWhole;

// For every length up to kTableLimit, the first value of its shortest
// split into note values (the longest such first value), or none.
class Splits {
 public:
  Splits() : values_(MakeNoteValues()) {
    constexpr int kNone = 1 << 20;
    count_.assign(kTableLimit + 1, kNone);
    first_.assign(kTableLimit + 1, -1);
    count_[0] = 0;
    for (std::int64_t d = 1; d <= kTableLimit; ++d) {
      for (std::size_t v = 0; v < values_.size(); ++v) {
        const std::int64_t units = values_[v].units;
        if (units > d || count_[d - units] + 1 >= count_[d]) continue;
        count_[d] = count_[d - units] + 1;
        first_[d] = static_cast<int>(v);
      }
    }
  }

  // The values that make `length`, longest first. A length no values make
  // (a few units left by an odd tuplet cut at a bar) is drawn as the value
  // nearest below it, with its exact duration.
  std::vector<NoteValue> Of(std::int64_t length) const {
    std::vector<NoteValue> out;
    while (length > kTableLimit) {
      out.push_back(Whole());
      length -= kWhole;
    }
    while (length > 0) {
      const int first = first_[static_cast<std::size_t>(length)];
      if (first < 0) {
        NoteValue odd = Nearest(length);
        odd.units = length;
        out.push_back(odd);
        break;
      }
      out.push_back(values_[static_cast<std::size_t>(first)]);
      length -= values_[static_cast<std::size_t>(first)].units;
    }
    return out;
  }

 private:
  NoteValue Whole() const {
    return {kWhole, kWhole, "whole", false, 1, 1};
  }
  NoteValue Nearest(std::int64_t length) const {
    for (const NoteValue& value : values_)
      if (value.units <= length) return value;
    return values_.back();
  }

  std::vector<NoteValue> values_;
  std::vector<int> count_;
  std::vector<int> first_;
};

const Splits& NoteSplits() {
  static const Splits splits;
  return splits;
}

// Where a drum is drawn on the percussion staff (as if in treble clef) and
// with which head: the usual places of a drum kit, cymbals and hi-hats
// with crosses. Other sounds sit above the staff.
struct DrumPlace {
  int key;
  char step;
  int octave;
  const char* head;
};
constexpr DrumPlace kDrumPlaces[] = {
    {35, 'E', 4, "normal"}, {36, 'F', 4, "normal"}, {37, 'C', 5, "x"},
    {38, 'C', 5, "normal"}, {39, 'D', 5, "x"},      {40, 'C', 5, "normal"},
    {41, 'G', 4, "normal"}, {42, 'G', 5, "x"},      {43, 'A', 4, "normal"},
    {44, 'D', 4, "x"},      {45, 'B', 4, "normal"}, {46, 'G', 5, "circle-x"},
    {47, 'D', 5, "normal"}, {48, 'E', 5, "normal"}, {49, 'A', 5, "x"},
    {50, 'F', 5, "normal"}, {51, 'F', 5, "x"},      {52, 'B', 5, "x"},
    {53, 'F', 5, "diamond"}, {54, 'E', 5, "x"},     {55, 'B', 5, "x"},
    {56, 'E', 5, "triangle"}, {57, 'A', 5, "x"},    {59, 'F', 5, "x"},
};
constexpr DrumPlace kOtherDrum = {0, 'A', 5, "normal"};

DrumPlace DrumPlaceOf(int key) {
  for (const DrumPlace& place : kDrumPlaces)
    if (place.key == key) return place;
  return kOtherDrum;
}

// The dynamics mark of each velocity the dynamics words set; a part
// starts at the velocity of "強" and shows no mark for it.
const char* DynamicsOf(int velocity) {
  for (const DynamicsWord& dynamics : kDynamicsWords)
    if (dynamics.velocity == velocity) return dynamics.mark.data();
  return nullptr;
}

// Text as XML 1.0 allows it: read as UTF-8 (a byte that is none, as from
// a Shift-JIS file name, becomes U+FFFD), without the characters XML has no
// place for (controls but tab and line feed, lone surrogates, U+FFFE and
// U+FFFF), its markup characters escaped. Every name and title goes
// through it, so the file is well-formed whatever the score or its name.
std::string Escaped(std::string_view text) {
  std::u32string kept;
  for (char32_t c : DecodeUtf8(text)) {
    const bool allowed = c == U'\t' || c == U'\n' || (c >= 0x20 && c < 0xD800) ||
                         (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF);
    kept.push_back(allowed ? c : U' ');
  }
  std::string out;
  out.reserve(text.size());
  for (char c : EncodeUtf8(kept)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// The time signature of a bar of `length` units, in the largest unit that
// counts it.
std::pair<std::int64_t, int> TimeOf(std::int64_t length, bool compound) {
  if (compound && (length == 3 * kQuarter || length == 6 * kQuarter))
    return {length / (kQuarter / 2), 8};
  for (int beat_type : {4, 8, 16, 32}) {
    const std::int64_t unit = kWhole / beat_type;
    if (length % unit == 0) return {length / unit, beat_type};
  }
  return {length / kShortestBar, 32};
}

// The key signature that needs the fewest accidentals over the notes as the
// score spells them (each weighed by its length), major or its relative
// minor by the last note's lowest pitch. C stays where no other key gains
// more than a fortieth of the music: a few altered notes are accidentals.
struct KeySignature {
  int fifths = 0;
  bool minor = false;
};

// The alteration a key of `fifths` gives each step, A to G.
std::array<int, 7> KeyAlters(int fifths) {
  std::array<int, 7> alters{};
  constexpr std::string_view kSharps = "FCGDAEB";
  constexpr std::string_view kFlats = "BEADGCF";
  for (int i = 0; i < std::abs(fifths) && i < 7; ++i) {
    const char step = fifths > 0 ? kSharps[static_cast<std::size_t>(i)]
                                 : kFlats[static_cast<std::size_t>(i)];
    alters[static_cast<std::size_t>(step - 'A')] = fifths > 0 ? 1 : -1;
  }
  return alters;
}

KeySignature KeyOf(const Sheet& sheet) {
  constexpr int kMostFifths = 6;
  std::array<std::array<int, 7>, 2 * kMostFifths + 1> alters;
  for (int f = -kMostFifths; f <= kMostFifths; ++f)
    alters[static_cast<std::size_t>(f + kMostFifths)] = KeyAlters(f);
  std::array<double, 2 * kMostFifths + 1> cost{};
  double total = 0;
  const SheetEvent* last = nullptr;
  for (const SheetPart& part : sheet.parts) {
    for (const SheetEvent& event : part.events) {
      if (event.drum || event.pitches.empty()) continue;
      if (last == nullptr || event.onset >= last->onset) last = &event;
      for (const SheetPitch& pitch : event.pitches) {
        const double weight = static_cast<double>(event.length);
        total += weight;
        for (int f = -kMostFifths; f <= kMostFifths; ++f) {
          if (alters[static_cast<std::size_t>(f + kMostFifths)]
                    [static_cast<std::size_t>(pitch.step - 'A')] != pitch.alter)
            cost[static_cast<std::size_t>(f + kMostFifths)] += weight;
        }
      }
    }
  }
  KeySignature key;
  double best = cost[kMostFifths];
  for (int f = -kMostFifths; f <= kMostFifths; ++f) {
    const double c = cost[static_cast<std::size_t>(f + kMostFifths)];
    if (c < best || (c == best && std::abs(f) < std::abs(key.fifths))) {
      best = c;
      key.fifths = f;
    }
  }
  if (cost[kMostFifths] - best <= total / 40) key.fifths = 0;
  if (last != nullptr) {
    int lowest = 127;
    for (const SheetPitch& pitch : last->pitches) lowest = std::min<int>(lowest, pitch.key);
    const int minor_tonic = ((7 * key.fifths + 9) % 12 + 12) % 12;
    key.minor = lowest % 12 == minor_tonic;
  }
  return key;
}

enum class Clef { kTreble, kBass, kGrand, kPercussion };

Clef ClefOf(const SheetPart& part) {
  bool pitched = false;
  bool drums = false;
  int lowest = 127;
  int highest = 0;
  long long sum = 0;
  long long count = 0;
  for (const SheetEvent& event : part.events) {
    for (const SheetPitch& pitch : event.pitches) {
      (event.drum ? drums : pitched) = true;
      lowest = std::min<int>(lowest, pitch.key);
      highest = std::max<int>(highest, pitch.key);
      sum += pitch.key;
      ++count;
    }
  }
  if (drums && !pitched) return Clef::kPercussion;
  if (count == 0) return Clef::kTreble;
  // A few ledger lines are easier to read than a second staff.
  constexpr int kTrebleLowest = 53;  // F3
  constexpr int kBassHighest = 67;   // G4
  const bool treble_fits = lowest >= kTrebleLowest;
  const bool bass_fits = highest <= kBassHighest;
  if (treble_fits && bass_fits) return sum >= 60 * count ? Clef::kTreble : Clef::kBass;
  if (treble_fits) return Clef::kTreble;
  if (bass_fits) return Clef::kBass;
  return Clef::kGrand;
}

// On a grand staff, middle C and above go to the upper staff.
constexpr int kUpperStaffLowest = 60;

// A stretch of one staff's voice within a measure: part of an event (or a
// rest where the staff has nothing), before it is split into note values.
struct Stretch {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  const SheetEvent* event = nullptr;  // null: a rest
  bool tie_before = false;
  bool tie_after = false;
};

class Writer {
 public:
  Writer(const Sheet& sheet, const MeasureGrid& grid, std::size_t measures,
         NoteNames names)
      : sheet_(sheet), grid_(grid), measures_(measures), names_(names) {
    const KeySignature key = KeyOf(sheet);
    fifths_ = key.fifths;
    minor_ = key.minor;
    key_alters_ = KeyAlters(fifths_);
  }

  std::string Write(std::string_view title) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 "
            "Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">\n"
            "<score-partwise version=\"4.0\">\n";
    out_ += "  <work><work-title>" + Escaped(title) + "</work-title></work>\n";
    out_ += "  <movement-title>" + Escaped(title) + "</movement-title>\n";
    out_ += "  <identification><encoding><software>gakufu</software>"
            "</encoding></identification>\n";
    // The title printed at the head of the first page.
    if (!title.empty()) {
      out_ += "  <credit page=\"1\"><credit-type>title</credit-type>"
              "<credit-words justify=\"center\" valign=\"top\" font-size=\"20\">" +
              Escaped(title) + "</credit-words></credit>\n";
    }
    out_ += "  <part-list>\n";
    const std::vector<SheetPart>& parts = sheet_.parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // Two parts side by side on one piano (the hands written apart, each
      // with its own rhythm) are one piano staff: a brace, bar lines drawn
      // through both, the instrument named once.
      if (i + 1 < parts.size() && SameKeyboard(parts[i], parts[i + 1])) {
        out_ += "    <part-group type=\"start\" number=\"1\"><group-name>" +
                Escaped(ProgramName(*FirstProgram(parts[i]))) +
                "</group-name><group-symbol>brace</group-symbol>"
                "<group-barline>yes</group-barline></part-group>\n";
        PartListEntry(parts[i], true);
        PartListEntry(parts[i + 1], true);
        out_ += "    <part-group type=\"stop\" number=\"1\"/>\n";
        ++i;
        continue;
      }
      PartListEntry(parts[i], false);
    }
    out_ += "  </part-list>\n";
    for (const SheetPart& part : sheet_.parts) Part(part);
    out_ += "</score-partwise>\n";
    // Notes write their notations as they go, and a tuplet's end is added
    // later: those left empty go.
    constexpr std::string_view kEmpty = "<notations></notations>";
    std::string tidy;
    tidy.reserve(out_.size());
    std::size_t from = 0;
    for (std::size_t at = out_.find(kEmpty); at != std::string::npos;
         at = out_.find(kEmpty, from)) {
      tidy.append(out_, from, at - from);
      from = at + kEmpty.size();
    }
    tidy.append(out_, from);
    return tidy;
  }

 private:
  static std::string PartId(const SheetPart& part) {
    return "P" + std::to_string(part.slot);
  }

  // An instrument as the score names it, or, given by its number (楽器0),
  // by its name in Japanese.
  static std::string ProgramName(const SheetProgram& program) {
    if (!program.name.empty() && !program.name.starts_with("楽器")) return program.name;
    return std::string(RangeOfProgram(program.program).name);
  }

  // The part's first instrument, when it is chosen before its first note.
  static const SheetProgram* FirstProgram(const SheetPart& part) {
    if (part.programs.empty() || part.programs.front().at > 0) return nullptr;
    return &part.programs.front();
  }

  // Both parts start on the same piano (or keyboard) of the score's choice.
  static bool SameKeyboard(const SheetPart& a, const SheetPart& b) {
    constexpr int kLastKeyboard = 7;  // the pianos, harpsichord, clavinet
    const SheetProgram* first = FirstProgram(a);
    const SheetProgram* second = FirstProgram(b);
    return first != nullptr && second != nullptr && first->program == second->program &&
           first->program <= kLastKeyboard && ClefOf(a) != Clef::kPercussion &&
           ClefOf(b) != Clef::kPercussion;
  }

  void PartListEntry(const SheetPart& part, bool braced) {
    const std::string id = PartId(part);
    const SheetProgram* program = FirstProgram(part);
    std::string name = "パート" + std::to_string(part.slot);
    const bool drums = ClefOf(part) == Clef::kPercussion;
    if (drums) {
      name += "・打楽器";
    } else if (program != nullptr) {
      name += "・" + ProgramName(*program);
    }
    out_ += "    <score-part id=\"" + id + "\">\n";
    // A braced part is named by its group.
    out_ += std::string("      <part-name") + (braced ? " print-object=\"no\"" : "") + ">" +
            Escaped(name) + "</part-name>\n";
    // Drums sound on the rhythm channel whatever their part.
    const int channel = drums ? kRhythmSlot : part.slot;
    if (drums) {
      std::vector<int> keys;
      for (const SheetEvent& event : part.events)
        for (const SheetPitch& pitch : event.pitches) keys.push_back(pitch.key);
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      for (int key : keys) {
        const std::string& written = part.drum_names[static_cast<std::size_t>(key)];
        const std::string drum =
            written.empty() ? "打楽器" + std::to_string(key) : written;
        out_ += "      <score-instrument id=\"" + id + "-I" + std::to_string(key) +
                "\"><instrument-name>" + Escaped(drum) +
                "</instrument-name></score-instrument>\n";
      }
      for (int key : keys) {
        out_ += "      <midi-instrument id=\"" + id + "-I" + std::to_string(key) +
                "\"><midi-channel>" + std::to_string(channel) +
                "</midi-channel><midi-unpitched>" + std::to_string(key + 1) +
                "</midi-unpitched></midi-instrument>\n";
      }
    } else {
      const std::string instrument = program != nullptr ? ProgramName(*program) : name;
      out_ += "      <score-instrument id=\"" + id +
              "-I1\"><instrument-name>" + Escaped(instrument) +
              "</instrument-name></score-instrument>\n";
      out_ += "      <midi-instrument id=\"" + id + "-I1\"><midi-channel>" +
              std::to_string(channel) + "</midi-channel><midi-program>" +
              std::to_string((program != nullptr ? program->program : 0) + 1) +
              "</midi-program></midi-instrument>\n";
    }
    out_ += "    </score-part>\n";
  }

  void Part(const SheetPart& part) {
    part_slot_ = part.slot;
    const Clef clef = ClefOf(part);
    // Drums of hands and feet are written in two voices on their staff:
    // the hands stems up, the feet (bass drum, pedal hi-hat) stems down.
    layered_drums_ = false;
    if (clef == Clef::kPercussion) {
      bool hands = false, feet = false;
      for (const SheetEvent& event : part.events)
        for (const SheetPitch& pitch : event.pitches) (IsFoot(pitch.key) ? feet : hands) = true;
      layered_drums_ = hands && feet;
    }
    // The layers a measure is written in: two staves of a grand staff, or
    // the two voices of the drums.
    const int staves = clef == Clef::kGrand || layered_drums_ ? 2 : 1;
    out_ += "  <part id=\"" + PartId(part) + "\">\n";
    std::size_t next_event = 0;
    int velocity = kInitialVelocity;
    std::pair<std::int64_t, int> time{0, 0};
    for (std::size_t m = 0; m < measures_; ++m) {
      const std::int64_t begin = grid_.starts[m];
      const std::int64_t end = grid_.starts[m + 1];
      const bool pickup = grid_.pickup && m == 0;
      out_ += "    <measure number=\"" +
              std::to_string(grid_.pickup ? m : m + 1) + "\"" +
              (pickup ? " implicit=\"yes\"" : "") + ">\n";
      // A pickup takes the time signature of the bar after it, and the
      // closing bar of a piece with a pickup keeps the piece's.
      const bool closing = grid_.pickup && m + 1 == measures_ && m >= 2 &&
                           end - begin < begin - grid_.starts[m - 1];
      const std::int64_t bar_length =
          pickup    ? grid_.starts[2] - grid_.starts[1]
          : closing ? begin - grid_.starts[m - 1]
                    : end - begin;
      const std::pair<std::int64_t, int> this_time = TimeOf(bar_length, grid_.compound);
      if (m == 0 || this_time != time) Attributes(m == 0, this_time, clef);
      time = this_time;
      // The events that sound in this measure.
      while (next_event < part.events.size() &&
             part.events[next_event].onset + part.events[next_event].length <= begin)
        ++next_event;
      std::size_t last_event = next_event;
      while (last_event < part.events.size() && part.events[last_event].onset < end)
        ++last_event;
      for (int staff = 1; staff <= staves; ++staff) {
        if (staff > 1)
          out_ += "      <backup><duration>" + std::to_string(end - begin) +
                  "</duration></backup>\n";
        std::vector<Stretch> stretches;
        std::int64_t at = begin;
        for (std::size_t e = next_event; e < last_event; ++e) {
          const SheetEvent& event = part.events[e];
          const std::int64_t event_end = event.onset + event.length;
          if (event.onset > at) stretches.push_back({at, event.onset});
          // The event cut at the measure and at its written ties.
          std::vector<std::int64_t> cuts;
          std::int64_t piece_end = event.onset;
          for (std::int64_t piece : event.pieces) {
            piece_end += piece;
            if (piece_end > std::max(begin, event.onset) && piece_end < std::min(end, event_end))
              cuts.push_back(piece_end);
          }
          cuts.push_back(std::min(end, event_end));
          std::int64_t from = std::max(begin, event.onset);
          const bool on_staff = OnStaff(event, staff, staves);
          for (std::int64_t cut : cuts) {
            Stretch stretch{from, cut, on_staff ? &event : nullptr};
            if (stretch.event != nullptr) {
              stretch.tie_before = from > event.onset;
              stretch.tie_after = cut < event_end;
            }
            stretches.push_back(stretch);
            from = cut;
          }
          at = std::min(end, event_end);
        }
        if (at < end) stretches.push_back({at, end});
        // Rests side by side are one rest.
        std::vector<Stretch> merged;
        for (const Stretch& stretch : stretches) {
          if (!merged.empty() && merged.back().event == nullptr &&
              stretch.event == nullptr) {
            merged.back().end = stretch.end;
          } else {
            merged.push_back(stretch);
          }
        }
        Voice(part, merged, staff, staves, clef, begin, end, pickup,
              pickup ? bar_length - (end - begin) : 0, staff == 1 ? &velocity : nullptr);
      }
      // The end of the piece: a final bar line.
      if (m + 1 == measures_)
        out_ += "      <barline location=\"right\"><bar-style>light-heavy</bar-style></barline>\n";
      out_ += "    </measure>\n";
    }
    out_ += "  </part>\n";
  }

  // The feet of a drum kit: the bass drums and the pedal hi-hat.
  static bool IsFoot(int key) { return key == 35 || key == 36 || key == 44; }

  // Whether a pitch belongs to layer `staff` of `staves`: the upper staff
  // of a grand staff from middle C, the drums' upper voice for the hands.
  bool InLayer(int key, int staff, int staves) const {
    if (staves == 1) return true;
    if (layered_drums_) return IsFoot(key) == (staff == 2);
    return (key >= kUpperStaffLowest) == (staff == 1);
  }

  bool OnStaff(const SheetEvent& event, int staff, int staves) const {
    for (const SheetPitch& pitch : event.pitches)
      if (InLayer(pitch.key, staff, staves)) return true;
    return false;
  }

  void Attributes(bool first, std::pair<std::int64_t, int> time, Clef clef) {
    out_ += "      <attributes>\n";
    if (first) {
      out_ += "        <divisions>" + std::to_string(kSheetDivisions) +
              "</divisions>\n";
      // Drums have no key.
      const int fifths = clef == Clef::kPercussion ? 0 : fifths_;
      out_ += "        <key><fifths>" + std::to_string(fifths) + "</fifths><mode>" +
              (minor_ && clef != Clef::kPercussion ? "minor" : "major") + "</mode></key>\n";
    }
    out_ += "        <time><beats>" + std::to_string(time.first) +
            "</beats><beat-type>" + std::to_string(time.second) +
            "</beat-type></time>\n";
    if (first) {
      switch (clef) {
        case Clef::kTreble:
          out_ += "        <clef><sign>G</sign><line>2</line></clef>\n";
          break;
        case Clef::kBass:
          out_ += "        <clef><sign>F</sign><line>4</line></clef>\n";
          break;
        case Clef::kGrand:
          out_ += "        <staves>2</staves>\n"
                  "        <clef number=\"1\"><sign>G</sign><line>2</line></clef>\n"
                  "        <clef number=\"2\"><sign>F</sign><line>4</line></clef>\n";
          break;
        case Clef::kPercussion:
          out_ += "        <clef><sign>percussion</sign></clef>\n";
          break;
      }
    }
    out_ += "      </attributes>\n";
  }

  // The tempo marks, instruments and dynamics of a part from `from` up to
  // `to` (exclusive), as directions above the upper staff.
  void Directions(const SheetPart& part, std::int64_t from, std::int64_t to,
                  int staves, const SheetEvent* event, int* velocity) {
    const std::string staff = StaffTag(1, staves);
    for (const SheetTempo& tempo : part.tempi) {
      if (tempo.at < from || tempo.at >= to) continue;
      out_ += "      <direction placement=\"above\"><direction-type><metronome>"
              "<beat-unit>quarter</beat-unit><per-minute>" +
              Number(tempo.per_minute) +
              "</per-minute></metronome></direction-type>" + staff +
              "<sound tempo=\"" + Number(tempo.per_minute) + "\"/></direction>\n";
    }
    const SheetProgram* first = FirstProgram(part);
    for (const SheetProgram& program : part.programs) {
      if (&program == first || program.at < from || program.at >= to) continue;
      const std::string name = ProgramName(program);
      out_ += "      <direction placement=\"above\"><direction-type><words>" +
              Escaped(name) + "</words></direction-type>" + staff +
              "<sound><midi-instrument id=\"" + PartId(part) +
              "-I1\"><midi-program>" + std::to_string(program.program + 1) +
              "</midi-program></midi-instrument></sound></direction>\n";
    }
    if (event != nullptr && !event->pitches.empty() && event->velocity != *velocity) {
      *velocity = event->velocity;
      if (const char* mark = DynamicsOf(event->velocity)) {
        out_ += "      <direction placement=\"below\"><direction-type><dynamics><" +
                std::string(mark) + "/></dynamics></direction-type>" + staff +
                "<sound dynamics=\"" + Number(event->velocity / 0.9) +
                "\"/></direction>\n";
      }
    }
  }

  // The rests that fill `length` units from `at` units into a bar of the
  // meter (`offset` the units of the bar before the measure, in a pickup),
  // as engravers write them: each the longest that starts on a multiple of
  // its own length, so that no rest starts off a beat and runs past it and
  // a half rest in 4/4 stands on beat 1 or 3; a dotted quarter in 6/8 and
  // 12/8 on each of its beats. Tuplet remainders go as the note values
  // that make them.
  static std::vector<NoteValue> RestValues(std::int64_t at, std::int64_t length,
                                           bool compound) {
    std::vector<NoteValue> out;
    constexpr std::int64_t kDottedQuarter = kQuarter * 3 / 2;
    // A rest in or after a tuplet is split as the values that make it
    // exactly: no plain value lines up with it.
    const std::int64_t shortest = PlainValues().back().units;
    if (length % shortest != 0 || at % shortest != 0) return NoteSplits().Of(length);
    while (length > 0) {
      const NoteValue* chosen = nullptr;
      static const NoteValue kDotted{kDottedQuarter, kQuarter, "quarter", true, 1, 1};
      if (compound && at % kDottedQuarter == 0 && length >= kDottedQuarter) {
        chosen = &kDotted;
      } else {
        for (const NoteValue& value : PlainValues()) {
          const bool within_beat =
              !compound || at / kDottedQuarter == (at + value.units - 1) / kDottedQuarter;
          if (value.units <= length && at % value.units == 0 && within_beat) {
            chosen = &value;
            break;
          }
        }
      }
      if (chosen == nullptr) {
        for (const NoteValue& value : NoteSplits().Of(length)) out.push_back(value);
        break;
      }
      out.push_back(*chosen);
      at += chosen->units;
      length -= chosen->units;
    }
    return out;
  }

  // The undotted, untupled values, longest first.
  static const std::vector<NoteValue>& PlainValues() {
    static const std::vector<NoteValue> values = [] {
      std::vector<NoteValue> plain;
      for (const BaseType& base : kBaseTypes)
        plain.push_back({base.units, base.units, base.type, false, 1, 1});
      return plain;
    }();
    return values;
  }

  // One note value of a stretch, placed in its measure.
  struct Piece {
    const Stretch* stretch;
    NoteValue value;
    std::int64_t at;  // units from the start of the bar of the meter
    bool tie_before;
    bool tie_after;
    std::string beams;
  };

  // Beams within each beat of the meter (a dotted quarter in compound
  // time, else a quarter): eighths and shorter, a rest or a longer note
  // breaking them; 16ths and 32nds with their own beams, a lone one with
  // a hook towards its group.
  static void Beam(std::vector<Piece>& pieces, bool compound) {
    const std::int64_t group = compound ? kQuarter * 3 / 2 : kQuarter;
    // A tuplet longer than the beat (nine in the time of four) is not
    // beamed: its bracket shows it, and a beam cut inside it misleads
    // readers' timing.
    auto levels = [group](const Piece& piece) {
      if (piece.stretch->event == nullptr || piece.value.base > kQuarter / 2) return 0;
      if (piece.value.actual != 1 && piece.value.base * piece.value.normal > group) return 0;
      int level = 1;
      for (std::int64_t base = kQuarter / 2; base > piece.value.base; base /= 2) ++level;
      return level;
    };
    for (std::size_t i = 0; i < pieces.size();) {
      std::size_t j = i;
      // One beam holds notes of one kind: tuplet notes and plain ones
      // apart.
      while (j < pieces.size() && levels(pieces[j]) > 0 &&
             pieces[j].at / group == pieces[i].at / group &&
             pieces[j].value.actual == pieces[i].value.actual)
        ++j;
      if (j - i >= 2) {
        int deepest = 0;
        for (std::size_t k = i; k < j; ++k) deepest = std::max(deepest, levels(pieces[k]));
        for (int level = 1; level <= deepest; ++level) {
          const std::string open = "<beam number=\"" + std::to_string(level) + "\">";
          for (std::size_t k = i; k < j;) {
            if (levels(pieces[k]) < level) {
              ++k;
              continue;
            }
            std::size_t l = k;
            while (l < j && levels(pieces[l]) >= level) ++l;
            if (l - k == 1) {
              pieces[k].beams += open + (k == i ? "forward hook" : "backward hook") + "</beam>";
            } else {
              for (std::size_t n = k; n < l; ++n) {
                pieces[n].beams += open + (n == k ? "begin" : n + 1 == l ? "end" : "continue") +
                                   "</beam>";
              }
            }
            k = l;
          }
        }
      }
      i = j == i ? i + 1 : j;
    }
  }

  void Voice(const SheetPart& part, const std::vector<Stretch>& stretches,
             int staff, int staves, Clef clef, std::int64_t begin,
             std::int64_t end, bool pickup, std::int64_t offset, int* velocity) {
    const int voice = staff == 1 ? 1 : layered_drums_ ? 2 : 5;
    // The note values of every stretch, rests by the beat, then beamed.
    std::vector<Piece> pieces;
    std::vector<std::size_t> first_piece;  // of each stretch
    for (const Stretch& stretch : stretches) {
      first_piece.push_back(pieces.size());
      const std::int64_t length = stretch.end - stretch.begin;
      // A whole measure's rest is one centred rest, but in a pickup.
      if (stretch.event == nullptr && length == end - begin && !pickup) continue;
      const std::int64_t at = offset + stretch.begin - begin;
      const std::vector<NoteValue> values =
          stretch.event == nullptr ? RestValues(at, length, grid_.compound)
                                   : NoteSplits().Of(length);
      std::int64_t piece_at = at;
      for (std::size_t v = 0; v < values.size(); ++v) {
        pieces.push_back({&stretch, values[v], piece_at,
                          stretch.event != nullptr && (stretch.tie_before || v > 0),
                          stretch.event != nullptr && (stretch.tie_after || v + 1 < values.size()),
                          {}});
        piece_at += values[v].units;
      }
    }
    first_piece.push_back(pieces.size());
    Beam(pieces, grid_.compound);
    // The accidental each step and octave shows so far in this measure.
    std::map<std::pair<char, int>, int> shown;
    // The tuplet being bracketed: its ratio and what it has filled.
    int tuplet_actual = 1;
    std::int64_t tuplet_filled = 0;
    std::int64_t tuplet_span = 0;
    std::size_t open_note = std::string::npos;  // where its last note was written
    const auto close_tuplet = [&] {
      if (tuplet_actual == 1) return;
      // The bracket ends on the last note written in it.
      const std::string stop = "<tuplet type=\"stop\"/>";
      InsertTupletMark(open_note, stop);
      tuplet_actual = 1;
      tuplet_filled = 0;
    };
    std::int64_t directions_from = begin;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
      const Stretch& stretch = stretches[s];
      if (velocity != nullptr) {
        const std::int64_t to = s + 1 < stretches.size() ? stretches[s + 1].begin : end;
        Directions(part, directions_from, to, staves,
                   stretch.tie_before ? nullptr : stretch.event, velocity);
        directions_from = to;
      }
      if (first_piece[s] == first_piece[s + 1]) {
        close_tuplet();
        out_ += "      <note><rest measure=\"yes\"/><duration>" +
                std::to_string(stretch.end - stretch.begin) + "</duration><voice>" +
                std::to_string(voice) + "</voice>" + StaffTag(staff, staves) +
                "</note>\n";
        continue;
      }
      // A chord symbol above the staff, where its chord begins.
      if (staff == 1 && stretch.event != nullptr && !stretch.tie_before &&
          !stretch.event->chord_symbol.empty())
        Harmony(stretch.event->chord_symbol, staves);
      for (std::size_t p = first_piece[s]; p < first_piece[s + 1]; ++p) {
        const Piece& piece = pieces[p];
        const NoteValue& value = piece.value;
        bool tuplet_start = false;
        if (value.actual != tuplet_actual) {
          close_tuplet();
          if (value.actual != 1) {
            tuplet_actual = value.actual;
            tuplet_span = value.base * value.normal;
            tuplet_filled = 0;
            tuplet_start = true;
          }
        }
        Note(stretch.event, value, piece.tie_before, piece.tie_after, voice, staff, staves,
             clef, tuplet_start, shown, piece.beams);
        if (tuplet_actual != 1) {
          open_note = last_note_;
          tuplet_filled += value.units;
          if (tuplet_filled >= tuplet_span) close_tuplet();
        }
      }
    }
    close_tuplet();
    if (velocity != nullptr && directions_from < end)
      Directions(part, directions_from, end, staves, nullptr, velocity);
  }

  std::string StaffTag(int staff, int staves) const {
    return staves > 1 && !layered_drums_ ? "<staff>" + std::to_string(staff) + "</staff>" : "";
  }

  // Adds a tuplet's end to the notations of the note written at `at` (a
  // chord carries it on its first note), after any start there: a tuplet
  // of one note starts and ends on it, in that order.
  void InsertTupletMark(std::size_t at, const std::string& mark) {
    if (at == std::string::npos) return;
    const std::size_t notations = out_.find("</notations>", at);
    if (notations == std::string::npos) return;
    out_.insert(notations, mark);
  }

  // A chord symbol as the score writes it (full-width: Ｃ, Ｂ♭ｍ7, ＦＭ7)
  // as MusicXML's root, alteration and kind.
  void Harmony(std::string_view symbol, int staves) {
    const std::u32string text = DecodeUtf8(symbol);
    if (text.empty() || text[0] < U'Ａ' || text[0] > U'Ｇ') return;
    const char step = static_cast<char>('A' + (text[0] - U'Ａ'));
    std::size_t at = 1;
    int alter = 0;
    if (at < text.size() && (text[at] == U'♭' || text[at] == U'!' || text[at] == U'！')) {
      alter = -1;
      ++at;
    } else if (at < text.size() && (text[at] == U'#' || text[at] == U'＃' || text[at] == U'♯')) {
      alter = 1;
      ++at;
    }
    struct Kind {
      std::u32string_view written;
      const char* shown;
      const char* kind;
    };
    static constexpr Kind kKinds[] = {
        {U"", "", "major"},
        {U"ｍ", "m", "minor"},
        {U"7", "7", "dominant"},
        {U"ｍ7", "m7", "minor-seventh"},
        {U"Ｍ7", "M7", "major-seventh"},
    };
    const std::u32string_view rest = std::u32string_view(text).substr(at);
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
      if (rest == k.written) kind = &k;
    if (kind == nullptr) return;
    out_ += "      <harmony><root><root-step>" + std::string(1, step) + "</root-step>";
    if (alter != 0) out_ += "<root-alter>" + std::to_string(alter) + "</root-alter>";
    out_ += std::string("</root><kind text=\"") + kind->shown + "\">" + kind->kind + "</kind>" +
            StaffTag(1, staves) + "</harmony>\n";
  }

  // The ドレミ name of a pitch: its own (音名), or its degree in the key
  // (階名), with a sharp or flat where it leaves the key.
  std::string SolfegeOf(const SheetPitch& pitch) const {
    static constexpr std::array<std::string_view, 7> kSyllables = {
        "ド", "レ", "ミ", "ファ", "ソ", "ラ", "シ"};
    constexpr std::string_view kSteps = "CDEFGAB";
    const int step = static_cast<int>(kSteps.find(pitch.step));
    int alter = pitch.alter;
    int degree = step;
    if (names_ == NoteNames::kMovable) {
      // The major key's tonic, by its fifths from C.
      constexpr std::string_view kTonics = "GDAEBFCGDAEBF";
      const int tonic = static_cast<int>(kSteps.find(kTonics[static_cast<std::size_t>(fifths_ + 6)]));
      degree = (step - tonic + 7) % 7;
      alter -= key_alters_[static_cast<std::size_t>(pitch.step - 'A')];
    }
    std::string name(kSyllables[static_cast<std::size_t>(degree)]);
    for (int i = 0; i < alter; ++i) name += "♯";
    for (int i = 0; i > alter; --i) name += "♭";
    return name;
  }

  static const char* AccidentalName(int alter) {
    switch (alter) {
      case -2: return "flat-flat";
      case -1: return "flat";
      case 1: return "sharp";
      case 2: return "double-sharp";
      default: return "natural";
    }
  }

  void Note(const SheetEvent* event, const NoteValue& value, bool tie_before,
            bool tie_after, int voice, int staff, int staves, Clef clef,
            bool tuplet_start, std::map<std::pair<char, int>, int>& shown,
            const std::string& beams) {
    const std::string duration =
        "<duration>" + std::to_string(value.units) + "</duration>";
    std::string type = "<voice>" + std::to_string(voice) + "</voice><type>" +
                       value.type + "</type>";
    if (value.dotted) type += "<dot/>";
    std::string modification;
    if (value.actual != 1) {
      modification = "<time-modification><actual-notes>" +
                     std::to_string(value.actual) + "</actual-notes><normal-notes>" +
                     std::to_string(value.normal) + "</normal-notes></time-modification>";
    }
    std::string tuplet;
    if (tuplet_start) {
      // A beamed tuplet shows its number alone.
      tuplet = std::string("<tuplet type=\"start\" bracket=\"") + (beams.empty() ? "yes" : "no") + "\"";
      if (value.actual != 3) tuplet += " show-number=\"both\"";
      tuplet += "/>";
    }
    last_note_ = out_.size();
    if (event == nullptr) {
      out_ += "      <note><rest/>" + duration + type + modification +
              StaffTag(staff, staves) + "<notations>" + tuplet +
              "</notations></note>\n";
      return;
    }
    // Only the pitches of this staff.
    bool first = true;
    for (const SheetPitch& pitch : event->pitches) {
      if (!InLayer(pitch.key, staff, staves)) continue;
      out_ += "      <note id=\"" + NoteId(pitch) + "\">";
      if (!first) out_ += "<chord/>";
      std::string instrument;
      std::string head;
      std::string accidental;
      if (clef == Clef::kPercussion) {
        const DrumPlace place = DrumPlaceOf(pitch.key);
        out_ += "<unpitched><display-step>" + std::string(1, place.step) +
                "</display-step><display-octave>" + std::to_string(place.octave) +
                "</display-octave></unpitched>";
        instrument = "<instrument id=\"P" + std::to_string(part_slot_) + "-I" +
                     std::to_string(pitch.key) + "\"/>";
        if (std::string_view(place.head) != "normal")
          head = "<notehead>" + std::string(place.head) + "</notehead>";
      } else {
        out_ += "<pitch><step>" + std::string(1, pitch.step) + "</step>";
        if (pitch.alter != 0) out_ += "<alter>" + std::to_string(pitch.alter) + "</alter>";
        // MusicXML counts octaves from 0: the keys below C0 (reached with
        // 調性 and 下) are drawn in octave 0, an octave above their sound,
        // rather than making a file that readers refuse whole.
        out_ += "<octave>" + std::to_string(std::max<int>(0, pitch.octave)) + "</octave></pitch>";
        // Accidentals hold to the end of the measure; a note tied over
        // from before shows none.
        const std::pair<char, int> place{pitch.step, pitch.octave};
        const auto found = shown.find(place);
        const int before =
            found != shown.end() ? found->second : key_alters_[static_cast<std::size_t>(pitch.step - 'A')];
        if (!tie_before && before != pitch.alter) {
          accidental = std::string("<accidental>") + AccidentalName(pitch.alter) +
                       "</accidental>";
          shown[place] = pitch.alter;
        }
      }
      out_ += duration;
      if (tie_before) out_ += "<tie type=\"stop\"/>";
      if (tie_after) out_ += "<tie type=\"start\"/>";
      const std::string stem =
          layered_drums_ ? (voice == 1 ? "<stem>up</stem>" : "<stem>down</stem>") : "";
      out_ += instrument + type + accidental + modification + stem + head +
              StaffTag(staff, staves) + (first ? beams : std::string()) + "<notations>";
      if (tie_before) out_ += "<tied type=\"stop\"/>";
      if (tie_after) out_ += "<tied type=\"start\"/>";
      if (first) out_ += tuplet;
      out_ += "</notations>";
      // The name under the note: on a chord's first note, not on a note
      // tied over.
      if (first && !tie_before && clef != Clef::kPercussion && names_ != NoteNames::kNone)
        out_ += "<lyric number=\"1\" name=\"ドレミ\"><syllabic>single</syllabic><text>" +
                SolfegeOf(pitch) + "</text></lyric>";
      out_ += "</note>\n";
      first = false;
    }
  }

  std::string NoteId(const SheetPitch& pitch) {
    return "n" + std::to_string(pitch.at.line) + "_" +
           std::to_string(pitch.at.column) + "_" + std::to_string(pitch.end.line) +
           "_" + std::to_string(pitch.end.column) + "_" +
           std::to_string(++serial_);
  }

  const Sheet& sheet_;
  const MeasureGrid& grid_;
  // The key signature: its sharps (above 0) or flats, minor or major, and
  // the alteration it gives each step, A to G.
  int fifths_ = 0;
  bool minor_ = false;
  std::array<int, 7> key_alters_{};
  const std::size_t measures_;
  const NoteNames names_;
  bool layered_drums_ = false;  // of the part being written
  std::string out_;
  std::size_t last_note_ = std::string::npos;
  std::size_t serial_ = 0;
  int part_slot_ = 0;
};

}  // namespace

MeasureGrid MeasuresOf(const Sheet& sheet) {
  MeasureGrid grid;
  std::int64_t total = 0;
  for (const SheetPart& part : sheet.parts) total = std::max(total, part.end);
  grid.starts.push_back(0);
  // The bar lines of the first part that writes them.
  const SheetPart* barred = nullptr;
  for (const SheetPart& part : sheet.parts) {
    if (!part.bars.empty()) {
      barred = &part;
      break;
    }
  }
  if (barred != nullptr) {
    std::vector<std::int64_t> lengths;
    std::int64_t start = 0;
    for (std::int64_t bar : barred->bars) {
      const std::int64_t length = bar - start;
      if (length > 0 && length % kShortestBar == 0) {
        lengths.push_back(length);
        start = bar;
      }
    }
    // The usual bar: the commonest length after the first (which may be a
    // pickup), the shorter of two as common.
    std::map<std::int64_t, int> counts;
    for (std::size_t i = lengths.size() > 1 ? 1 : 0; i < lengths.size(); ++i)
      ++counts[lengths[i]];
    std::int64_t usual = 0;
    int most = 0;
    for (const auto& [length, count] : counts) {
      if (count > most) {
        most = count;
        usual = length;
      }
    }
    for (std::int64_t length : lengths) {
      // A bar of k usual bars (a rest held on over two) is k measures.
      const std::int64_t k =
          length > usual && length % usual == 0 ? length / usual : 1;
      for (std::int64_t i = 0; i < k; ++i)
        grid.starts.push_back(grid.starts.back() + length / k);
    }
  }
  // On in bars as long as the last written one (4/4 without any) up to the
  // end of the longest part.
  const std::int64_t last_length =
      grid.starts.size() >= 2 ? grid.starts.back() - grid.starts[grid.starts.size() - 2]
                              : kWhole;
  while (grid.starts.back() < total || grid.starts.size() < 2)
    grid.starts.push_back(grid.starts.back() + last_length);
  grid.pickup = barred != nullptr && grid.starts.size() >= 3 &&
                grid.starts[1] - grid.starts[0] < grid.starts[2] - grid.starts[1];
  // Six or twelve eighths to a bar: compound when the notes of a quarter
  // or longer start on the dotted quarters between the quarters (み4 in
  // ど8れ8み8み4ふぁ8) or last dotted quarters from them, more than they
  // start on the quarters between the dotted ones. Eighths fit either.
  constexpr std::int64_t kDottedQuarter = kQuarter * 3 / 2;
  long long simple = 0;
  long long compound = 0;
  for (const SheetPart& part : sheet.parts) {
    std::size_t m = 0;
    for (const SheetEvent& event : part.events) {
      if (event.drum || event.pitches.empty() || event.length < kQuarter) continue;
      while (m + 2 < grid.starts.size() && grid.starts[m + 1] <= event.onset) ++m;
      const std::int64_t length = grid.starts[m + 1] - grid.starts[m];
      if (length != 3 * kQuarter && length != 6 * kQuarter) continue;
      const std::int64_t at = event.onset - grid.starts[m];
      if (at % kQuarter == 0 && at % kDottedQuarter != 0) ++simple;
      if (at % kDottedQuarter == 0 && at % kQuarter != 0) ++compound;
      if (at % kDottedQuarter == 0 && event.length % kDottedQuarter == 0 &&
          event.length % kQuarter != 0)
        ++compound;
    }
  }
  grid.compound = compound > simple;
  return grid;
}

std::string SheetMusicXml(const Sheet& read, std::string_view title,
                          std::vector<std::string>* notices, NoteNames names) {
  // Parts with nothing to draw (a part of comments alone) are left out;
  // a score without any still makes a valid sheet: one part, resting.
  Sheet sheet;
  for (const SheetPart& part : read.parts) {
    if (!part.events.empty() || !part.tempi.empty() || !part.programs.empty())
      sheet.parts.push_back(part);
  }
  if (sheet.parts.empty()) sheet.parts.emplace_back().slot = 1;
  const MeasureGrid grid = MeasuresOf(sheet);
  std::size_t measures = grid.starts.size() - 1;
  // Up to the measure where the events drawn reach the bound.
  std::vector<std::size_t> per_measure(measures);
  for (const SheetPart& part : sheet.parts) {
    std::size_t m = 0;
    for (const SheetEvent& event : part.events) {
      while (m + 1 < measures && grid.starts[m + 1] <= event.onset) ++m;
      ++per_measure[m];
    }
  }
  std::size_t drawn = 0;
  for (std::size_t m = 0; m < measures; ++m) {
    drawn += per_measure[m];
    if (drawn > kMaxSheetEvents && m > 0) {
      measures = m;
      if (notices != nullptr) {
        notices->push_back("音符が多すぎるので、五線譜ははじめの " +
                           std::to_string(m) + " 小節だけです。");
      }
      break;
    }
  }
  return Writer(sheet, grid, measures, names).Write(title);
}

}  // namespace gakufu

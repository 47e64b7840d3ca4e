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

#include "midi/command_words.h"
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

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
          out += ' ';
        else
          out += c;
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
std::pair<std::int64_t, int> TimeOf(std::int64_t length) {
  for (int beat_type : {4, 8, 16, 32}) {
    const std::int64_t unit = kWhole / beat_type;
    if (length % unit == 0) return {length / unit, beat_type};
  }
  return {length / kShortestBar, 32};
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
  Writer(const Sheet& sheet, const MeasureGrid& grid, std::size_t measures)
      : sheet_(sheet), grid_(grid), measures_(measures) {}

  std::string Write(std::string_view title) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 "
            "Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">\n"
            "<score-partwise version=\"4.0\">\n";
    out_ += "  <work><work-title>" + Escaped(title) + "</work-title></work>\n";
    out_ += "  <identification><encoding><software>gakufu</software>"
            "</encoding></identification>\n";
    out_ += "  <part-list>\n";
    for (const SheetPart& part : sheet_.parts) PartListEntry(part);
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

  // The part's first instrument, when it is chosen before its first note.
  static const SheetProgram* FirstProgram(const SheetPart& part) {
    if (part.programs.empty() || part.programs.front().at > 0) return nullptr;
    return &part.programs.front();
  }

  void PartListEntry(const SheetPart& part) {
    const std::string id = PartId(part);
    const SheetProgram* program = FirstProgram(part);
    std::string name = "パート" + std::to_string(part.slot);
    const bool drums = ClefOf(part) == Clef::kPercussion;
    if (drums) {
      name += "・打楽器";
    } else if (program != nullptr && !program->name.empty() &&
               !program->name.starts_with("楽器")) {
      name += "・" + program->name;
    }
    out_ += "    <score-part id=\"" + id + "\">\n";
    out_ += "      <part-name>" + Escaped(name) + "</part-name>\n";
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
      const std::string instrument =
          program != nullptr && !program->name.empty() ? program->name : name;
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
    const int staves = clef == Clef::kGrand ? 2 : 1;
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
      // A pickup takes the time signature of the bar after it.
      const std::int64_t bar_length =
          pickup ? grid_.starts[2] - grid_.starts[1] : end - begin;
      const std::pair<std::int64_t, int> this_time = TimeOf(bar_length);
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
              staff == 1 ? &velocity : nullptr);
      }
      out_ += "    </measure>\n";
    }
    out_ += "  </part>\n";
  }

  static bool OnStaff(const SheetEvent& event, int staff, int staves) {
    if (staves == 1) return !event.pitches.empty();
    for (const SheetPitch& pitch : event.pitches)
      if ((pitch.key >= kUpperStaffLowest) == (staff == 1)) return true;
    return false;
  }

  void Attributes(bool first, std::pair<std::int64_t, int> time, Clef clef) {
    out_ += "      <attributes>\n";
    if (first) {
      out_ += "        <divisions>" + std::to_string(kSheetDivisions) +
              "</divisions>\n";
      out_ += "        <key><fifths>0</fifths></key>\n";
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
    const std::string staff = staves > 1 ? "<staff>1</staff>" : "";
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
      const std::string name =
          program.name.empty() ? "楽器" + std::to_string(program.program) : program.name;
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

  void Voice(const SheetPart& part, const std::vector<Stretch>& stretches,
             int staff, int staves, Clef clef, std::int64_t begin,
             std::int64_t end, bool pickup, int* velocity) {
    const int voice = staff == 1 ? 1 : 5;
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
      const std::int64_t length = stretch.end - stretch.begin;
      // A whole measure's rest is one centred rest, but in a pickup.
      if (stretch.event == nullptr && length == end - begin && !pickup) {
        close_tuplet();
        out_ += "      <note><rest measure=\"yes\"/><duration>" +
                std::to_string(length) + "</duration><voice>" +
                std::to_string(voice) + "</voice>" + StaffTag(staff, staves) +
                "</note>\n";
        continue;
      }
      const std::vector<NoteValue> values = NoteSplits().Of(length);
      for (std::size_t v = 0; v < values.size(); ++v) {
        const NoteValue& value = values[v];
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
        const bool tie_before = stretch.tie_before || v > 0;
        const bool tie_after = stretch.tie_after || v + 1 < values.size();
        Note(stretch.event, value, tie_before, tie_after, voice, staff, staves,
             clef, tuplet_start, shown);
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

  static std::string StaffTag(int staff, int staves) {
    return staves > 1 ? "<staff>" + std::to_string(staff) + "</staff>" : "";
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
            bool tuplet_start, std::map<std::pair<char, int>, int>& shown) {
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
      tuplet = "<tuplet type=\"start\" bracket=\"yes\"";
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
      if (staves > 1 && (pitch.key >= kUpperStaffLowest) != (staff == 1)) continue;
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
        out_ += "<octave>" + std::to_string(pitch.octave) + "</octave></pitch>";
        // Accidentals hold to the end of the measure; a note tied over
        // from before shows none.
        const std::pair<char, int> place{pitch.step, pitch.octave};
        const auto found = shown.find(place);
        const int before = found != shown.end() ? found->second : 0;
        if (!tie_before && before != pitch.alter) {
          accidental = std::string("<accidental>") + AccidentalName(pitch.alter) +
                       "</accidental>";
          shown[place] = pitch.alter;
        }
      }
      out_ += duration;
      if (tie_before) out_ += "<tie type=\"stop\"/>";
      if (tie_after) out_ += "<tie type=\"start\"/>";
      out_ += instrument + type + accidental + modification + head +
              StaffTag(staff, staves) + "<notations>";
      if (tie_before) out_ += "<tied type=\"stop\"/>";
      if (tie_after) out_ += "<tied type=\"start\"/>";
      if (first) out_ += tuplet;
      out_ += "</notations></note>\n";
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
  const std::size_t measures_;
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
    for (std::int64_t bar : barred->bars) {
      const std::int64_t length = bar - grid.starts.back();
      if (length > 0 && length % kShortestBar == 0) grid.starts.push_back(bar);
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
  return grid;
}

std::string SheetMusicXml(const Sheet& read, std::string_view title,
                          std::vector<std::string>* notices) {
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
  return Writer(sheet, grid, measures).Write(title);
}

}  // namespace gakufu

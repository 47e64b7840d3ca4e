// Sheet music from scores: the measures, the note values, ties, tuplets,
// chords, clefs and drums the MusicXML shows, and every note's onset and
// key against the MIDI file the conversion writes.
#include "sheet/musicxml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "check/check.h"
#include "platform/text_decoding.h"
#include "sheet/sheet.h"
#include "support/files.h"
#include "support/generated_scores.h"
#include "support/test_text.h"

namespace gakufu {
namespace {

std::string Between(std::string_view text, std::string_view open,
                    std::string_view close) {
  const std::size_t at = text.find(open);
  if (at == std::string_view::npos) return "";
  const std::size_t from = at + open.size();
  return std::string(text.substr(from, text.find(close, from) - from));
}

// One note as a short token: "~" before it when tied from the note before,
// after it when tied on; "(" and ")" where a tuplet bracket opens and
// closes; a chord's notes joined by "+". Pitches are STEP[#|b]OCTAVE, with
// "*" when an accidental is shown, drums "x" and their place; rests "r".
// Types: w h q e s t (whole to 32nd), "." for a dot, "/3" or "/9" in a
// tuplet.
std::string Token(std::string_view note) {
  std::string token;
  if (note.find("<tuplet type=\"start\"") != std::string_view::npos) token += "(";
  if (note.find("<tie type=\"stop\"/>") != std::string_view::npos) token += "~";
  if (note.find("<rest measure=\"yes\"/>") != std::string_view::npos) return "R";
  if (note.find("<rest") != std::string_view::npos) {
    token += "r";
  } else if (note.find("<unpitched>") != std::string_view::npos) {
    token += "x" + Between(note, "<display-step>", "<") +
             Between(note, "<display-octave>", "<");
  } else {
    token += Between(note, "<step>", "<");
    const std::string alter = Between(note, "<alter>", "<");
    token += alter == "1" ? "#" : alter == "-1" ? "b" : "";
    token += Between(note, "<octave>", "<");
    if (note.find("<accidental>") != std::string_view::npos) token += "*";
  }
  const std::string type = Between(note, "<type>", "<");
  token += type == "whole"     ? "w"
           : type == "half"    ? "h"
           : type == "quarter" ? "q"
           : type == "eighth"  ? "e"
           : type == "16th"    ? "s"
           : type == "32nd"    ? "t"
                               : type;
  if (note.find("<dot/>") != std::string_view::npos) token += ".";
  const std::string actual = Between(note, "<actual-notes>", "<");
  if (!actual.empty()) token += "/" + actual;
  if (note.find("<tie type=\"start\"/>") != std::string_view::npos) token += "~";
  if (note.find("<tuplet type=\"stop\"") != std::string_view::npos) token += ")";
  return token;
}

// Where the next <note> element starts (not a <notehead>).
std::size_t NextNote(std::string_view measure, std::size_t from) {
  for (std::size_t n = measure.find("<note", from); n != std::string_view::npos;
       n = measure.find("<note", n + 1)) {
    if (measure[n + 5] == ' ' || measure[n + 5] == '>') return n;
  }
  return std::string_view::npos;
}

// Each measure of the first part (or of part `part`, counted from 0) as
// "[TIME] tokens", a new time signature shown where it is given, a
// pickup as "[0:TIME]", the lower staff after " / ".
std::string Dump(std::string_view xml, int part = 0) {
  std::size_t at = 0;
  for (int p = 0; p <= part; ++p) at = xml.find("<part id=", at + 1);
  const std::string_view body = xml.substr(at, xml.find("</part>", at) - at);
  std::string dump;
  for (std::size_t m = body.find("<measure"); m != std::string_view::npos;
       m = body.find("<measure", m + 1)) {
    const std::string_view measure =
        body.substr(m, body.find("</measure>", m) - m);
    if (!dump.empty()) dump += " |";
    const bool pickup = measure.find("implicit=\"yes\"") != std::string_view::npos;
    const std::string beats = Between(measure, "<beats>", "<");
    if (!beats.empty() || pickup) {
      dump += " [" + std::string(pickup ? "0:" : "") + beats + "/" +
              Between(measure, "<beat-type>", "<") + "]";
    }
    for (std::size_t n = NextNote(measure, 0); n != std::string_view::npos;
         n = NextNote(measure, n + 1)) {
      const std::string_view note = measure.substr(n, measure.find("</note>", n) - n);
      const std::size_t backup = measure.find("<backup>");
      if (backup != std::string_view::npos && NextNote(measure, backup) == n)
        dump += " /";
      dump += note.find("<chord/>") != std::string_view::npos ? "+" : " ";
      dump += Token(note);
    }
  }
  return dump;
}

std::string SheetOf(std::u32string_view score) {
  return SheetMusicXml(ReadSheet(score), "t");
}

struct DumpCase {
  std::u32string_view score;
  const char* dump;
};

TEST(MusicXmlTest, MeasuresFollowTheBarLinesWritten) {
  const DumpCase cases[] = {
      // None written: 4/4, the last measure filled with rests.
      {U"ど4れ4み4ふぁ4そ2", " [4/4] C4q D4q E4q F4q | G4h rh"},
      // Three quarters to a bar: 3/4; a longer bar changes the time.
      {U"ど4れ4み4|ふぁ4そ2|ら1|", " [3/4] C4q D4q E4q | F4q G4h | [4/4] A4w"},
      // A short first bar is a pickup, with the time of the bar after it.
      {U"そ4|ど2れ4み4|ふぁ1|", " [0:4/4] G4q | C4h D4q E4q | F4w"},
      // Bars of any length; the last one's length goes on.
      {U"ど2れ2み2|ふぁ1|ど4", " [6/4] C4h D4h E4h | [4/4] F4w | C4q rh."},
      // Bar lines of a recalled phrase count where it is recalled.
      {U"＊1「ど4れ4|」＊1「同」み2|", " [2/4] C4q D4q | C4q D4q | E4h"},
  };
  for (const DumpCase& c : cases)
    EXPECT_EQ(Dump(SheetOf(c.score)), c.dump) << Utf8(c.score);
  // The first part with bar lines gives every part its measures; a note
  // over a bar line is split and tied.
  const std::string xml = SheetOf(U"ぱーと1\nど4れ4み4|ふぁ4そ4ら4|\nぱーと2\nど2れ2み2");
  EXPECT_EQ(Dump(xml, 1), " [3/4] C4h D4q~ | ~D4q E4h");
}

TEST(MusicXmlTest, LengthsTiesTupletsAndChords) {
  const DumpCase cases[] = {
      {U"ど45れ8み16ふぁ16そ32ら32し16ど1",
       " [4/4] C4q. D4e E4s F4s G4t A4t B4s C4q~ | ~C4h. rq"},
      // A tie written with "+" stays a tie.
      {U"ど4+8れ8み2", " [4/4] C4q~ ~C4e D4e E4h"},
      // Triplets are bracketed in threes.
      {U"ど3れ3み3ふぁ4そ2", " [4/4] (C4e/3 D4e/3 E4e/3) F4q G4h"},
      // A triplet of triplets is a tuplet of nine.
      {U"ど33れ33み33ふぁ33そ33ら33し33ど33れ33そ4ら4",
       " [4/4] (C4e/9 D4e/9 E4e/9 F4e/9 G4e/9 A4e/9 B4e/9 C4e/9 D4e/9) G4q A4q"},
      // A chord takes the length of its last note.
      {U"ど0み0そ4ふぁ2.", " [4/4] C4q+E4q+G4q F4h rq"},
      // Accidentals as written, holding to the bar's end.
      {U"ど#4ど4れ!4れ!4|ど#1|", " [4/4] C#4*q C4*q Db4*q Db4q | C#4*w"},
      // The key signature command's flats are spelled on their letters.
      {U"調性13ら4し4み4ど4", " [4/4] Ab4*q Bb4*q Eb4*q C4q"},
      // Rests and silent notes.
      {U"休4ど4休2", " [4/4] rq C4q rh"},
  };
  for (const DumpCase& c : cases)
    EXPECT_EQ(Dump(SheetOf(c.score)), c.dump) << Utf8(c.score);
}

TEST(MusicXmlTest, ClefsFromTheRangeAndDrumsOnTheirStaff) {
  const std::string low = SheetOf(U"おく3ど4そ4ど4そ4");
  EXPECT_NE(low.find("<sign>F</sign>"), std::string::npos);
  EXPECT_EQ(low.find("<sign>G</sign>"), std::string::npos);
  // Both hands: a grand staff, middle C and above on the upper one.
  const std::string both = SheetOf(U"おく3ど4上上上ど4み2");
  EXPECT_NE(both.find("<staves>2</staves>"), std::string::npos);
  EXPECT_EQ(Dump(both), " [4/4] rq C5q E5h / C2q rh.");
  // Drums: a percussion staff, each sound in its place and head, named as
  // the score wrote it.
  const std::string drums = SheetOf(U"ぱーと10\nばす4すね4くは8くは8すね4");
  EXPECT_NE(drums.find("<sign>percussion</sign>"), std::string::npos);
  EXPECT_NE(drums.find("<instrument-name>ばす</instrument-name>"), std::string::npos);
  EXPECT_NE(drums.find("<midi-unpitched>37</midi-unpitched>"), std::string::npos);
  EXPECT_NE(drums.find("<notehead>x</notehead>"), std::string::npos);
  EXPECT_EQ(Dump(drums), " [4/4] xF4q xC5q xG5e xG5e xC5q");
}

TEST(MusicXmlTest, PartsNamesTempoAndDynamics) {
  const std::string xml =
      SheetOf(U"ぱーと1\nてんぽ90ぴあの　ど4弱れ4強強み4\nぱーと2\n楽器32ど1");
  EXPECT_NE(xml.find("<part-name>パート1・ぴあの</part-name>"), std::string::npos);
  EXPECT_NE(xml.find("<part-name>パート2</part-name>"), std::string::npos);
  EXPECT_NE(xml.find("<midi-program>33</midi-program>"), std::string::npos);
  EXPECT_NE(xml.find("<per-minute>90</per-minute>"), std::string::npos);
  EXPECT_NE(xml.find("<sound tempo=\"90\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<dynamics><p/></dynamics>"), std::string::npos);
  EXPECT_NE(xml.find("<dynamics><ff/></dynamics>"), std::string::npos);
  // The starting level is not marked.
  EXPECT_EQ(xml.find("<dynamics><f/></dynamics>"), std::string::npos);
  // Ids name the text of each note: ど4 on line 2, columns 10 and 11.
  EXPECT_NE(xml.find("<note id=\"n2_10_2_12_1\">"), std::string::npos);
}

// Every drawn note against the file: in each part the same keys at the
// same onsets (exactly, where every length is whole ticks; the file rounds
// each note of a triplet of triplets, and a gap shifts notes by 3 ticks
// until a later note takes it back, so there they may differ a little).
void ExpectSameNotesAsTheFile(std::u32string_view score, const std::string& name) {
  const Sheet sheet = ReadSheet(score);
  const CheckResult check = CheckScore(score);
  // A gap shifts the notes after it by 3 ticks until a note takes it back.
  const double gaps = 3.0 * static_cast<double>(std::count(score.begin(), score.end(), U'間'));
  bool whole = gaps == 0;
  for (const SheetPart& part : sheet.parts)
    for (const SheetEvent& event : part.events)
      whole = whole && event.length % kSheetUnitsPerTick == 0;
  // Part, onset and key of every note; a key sounded twice at once in a
  // part is one note.
  using Note = std::tuple<int, double, int>;
  std::vector<Note> drawn;
  for (const SheetPart& part : sheet.parts)
    for (const SheetEvent& event : part.events)
      for (const SheetPitch& pitch : event.pitches)
        drawn.emplace_back(part.slot, double(event.onset) / kSheetUnitsPerTick, pitch.key);
  std::vector<Note> filed;
  for (const CheckNote& note : check.notes) filed.emplace_back(note.part, note.start_tick, note.key);
  std::sort(filed.begin(), filed.end());
  filed.erase(std::unique(filed.begin(), filed.end()), filed.end());
  std::sort(drawn.begin(), drawn.end());
  if (whole) {
    EXPECT_EQ(drawn, filed) << name;
    return;
  }
  // A gap inside a chord sounds its notes apart, where the sheet draws
  // them together (a key twice, once).
  if (gaps > 0 && drawn.size() != filed.size()) {
    EXPECT_LT(drawn.size(), filed.size()) << name;
    return;
  }
  ASSERT_EQ(drawn.size(), filed.size()) << name;
  // Keys and parts alike; onsets within the file's rounding.
  const auto by_part_and_key = [](const Note& a, const Note& b) {
    return std::tie(std::get<0>(a), std::get<2>(a), std::get<1>(a)) <
           std::tie(std::get<0>(b), std::get<2>(b), std::get<1>(b));
  };
  std::sort(drawn.begin(), drawn.end(), by_part_and_key);
  std::sort(filed.begin(), filed.end(), by_part_and_key);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    ASSERT_EQ(std::get<0>(drawn[i]), std::get<0>(filed[i])) << name;
    ASSERT_EQ(std::get<2>(drawn[i]), std::get<2>(filed[i])) << name;
    const double onset = std::get<1>(drawn[i]);
    ASSERT_NEAR(std::get<1>(filed[i]), onset, gaps + 2 + onset / 50) << name;
  }
}

TEST(MusicXmlTest, EveryNoteAtItsOnsetInTheFile) {
  const std::filesystem::path root(GAKUFU_SOURCE_DIR);
  for (const char* folder : {"examples", "fuzz/corpus"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      std::string bytes = ReadFile(entry.path());
      // A corpus file's first byte is the fuzzer's choice of switches.
      if (folder != std::string_view("examples")) bytes.erase(0, 1);
      ExpectSameNotesAsTheFile(DecodeScoreBytes(bytes),
                               entry.path().filename().string());
    }
  }
  std::mt19937 random(20261213);
  for (int run = 0; run < 400; ++run) {
    const std::u32string score = RandomScore(random);
    ExpectSameNotesAsTheFile(score, "run " + std::to_string(run) + ": " + Utf8(score));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace gakufu

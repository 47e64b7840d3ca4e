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
#include "score/decoding.h"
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
      {U"ど2れ2み2|ふぁ1|ど4", " [6/4] C4h D4h E4h | [4/4] F4w | C4q rq rh"},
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
      // Accidentals as written, holding to the bar's end, against the key
      // the notes ask for (here two sharps, C sharp the commonest).
      {U"ど#4ど4れ!4れ!4|ど#1|", " [4/4] C#4q C4*q Db4*q Db4q | C#4w"},
      // The key signature command's flats are spelled on their letters:
      // E flat major.
      {U"調性13ら4し4み4ど4", " [4/4] Ab4q Bb4q Eb4q C4q"},
      // Rests and silent notes.
      {U"休4ど4休2", " [4/4] rq C4q rh"},
  };
  for (const DumpCase& c : cases)
    EXPECT_EQ(Dump(SheetOf(c.score)), c.dump) << Utf8(c.score);
}

// The first beam of each note of the first part, a letter each: "b"egin,
// "c"ontinue, "e"nd, "f"orward or "k" backward hook, "-" none; with the
// second beam after a "." where there is one; measures apart by "|".
std::string Beams(std::string_view xml) {
  const std::string_view body = xml.substr(0, xml.find("</part>"));
  std::string beams;
  for (std::size_t m = body.find("<measure"); m != std::string_view::npos;
       m = body.find("<measure", m + 1)) {
    const std::string_view measure = body.substr(m, body.find("</measure>", m) - m);
    if (!beams.empty()) beams += "|";
    for (std::size_t n = NextNote(measure, 0); n != std::string_view::npos;
         n = NextNote(measure, n + 1)) {
      const std::string_view note = measure.substr(n, measure.find("</note>", n) - n);
      if (note.find("<chord/>") != std::string_view::npos) continue;
      auto letter = [&](std::string_view number) {
        const std::string kind = Between(note, "<beam number=\"" + std::string(number) + "\">", "<");
        return kind == "begin" ? "b" : kind == "continue" ? "c" : kind == "end" ? "e"
               : kind == "forward hook" ? "f" : kind == "backward hook" ? "k" : "-";
      };
      beams += letter("1");
      if (note.find("<beam number=\"2\">") != std::string_view::npos)
        beams += std::string(".") + letter("2");
    }
  }
  return beams;
}

TEST(MusicXmlTest, BeamsByTheBeatAndRestsAsEngraversWriteThem) {
  const struct {
    std::u32string_view score;
    const char* beams;
  } cases[] = {
      // 4/4: eighths in pairs by the beat, never across the middle.
      {U"ど8れ8み8ふぁ8そ8ら8し8ど8|", "bebebebe"},
      // A rest or a quarter breaks a beam; a lone eighth has none.
      {U"ど8休8み8ふぁ8そ4ら8し8|", "--be-be"},
      // Sixteenths with their second beam; a dotted eighth and a sixteenth
      // share the first, the sixteenth with a hook.
      {U"ど6れ6み6ふぁ6そ85ら6し4ど2|", "b.bc.cc.ce.ebe.k--"},
      // 6/8: by the dotted quarter.
      {U"ど8れ8み8ふぁ8そ8ら8|し8ど8れ8み4休8|", "bcebce|bce--"},
      // 3/4: by the quarter.
      {U"ど8れ8み8ふぁ8そ4|ら2し4|", "bebe-|--"},
      // Triplets beamed, the number alone.
      {U"ど3れ3み3ふぁ4そ2|", "bce--"},
  };
  for (const auto& c : cases) EXPECT_EQ(Beams(SheetOf(c.score)), c.beams) << Utf8(c.score);
  EXPECT_NE(SheetOf(U"ど3れ3み3ふぁ4そ2|").find("<tuplet type=\"start\" bracket=\"no\"/>"),
            std::string::npos);
  const DumpCase rests[] = {
      // Never a rest from off the beat past it; a half rest on beat 1 or 3.
      {U"ど8休8休4休2|ど1|", " [4/4] C4e re rq rh | C4w"},
      {U"休4ど4休2|休4休4ど2|", " [4/4] rq C4q rh | rh C4h"},
      {U"ど8休8休2休4|ど1|", " [4/4] C4e re rq rh | C4w"},
      // 6/8: dotted quarter rests on its beats.
      {U"ど4れ8み4ふぁ8|ど8休8休8休4休8|", " [6/8] C4q D4e E4q F4e | C4e re re rq."},
      // A bar held on over two is two measures.
      {U"ど1|休1ー1|ど1|", " [4/4] C4w | R | R | C4w"},
  };
  for (const DumpCase& c : rests) EXPECT_EQ(Dump(SheetOf(c.score)), c.dump) << Utf8(c.score);
}

TEST(MusicXmlTest, KeyAndMeterFromTheNotesAndTheEndOfThePiece) {
  auto key = [](const std::string& xml) {
    return Between(xml, "<fifths>", "<") + " " + Between(xml, "<mode>", "<");
  };
  // A waltz in F, a song in D major, one in E minor, one in C.
  EXPECT_EQ(key(SheetOf(U"ふぁ4ら4ど4|し!2ら4|そ4し!4れ4|ふぁ2.|")), "-1 major");
  EXPECT_EQ(key(SheetOf(U"れ4ふぁ#4ら4れ4|ど#4み4ら2|し4そ4ふぁ#4み4|れ1|")), "2 major");
  EXPECT_EQ(key(SheetOf(U"み4そ4し4み4|ふぁ#4ら4れ#2|み4そ4し4ら4|み1|")), "1 minor");
  EXPECT_EQ(key(SheetOf(U"ど4れ4み4ふぁ4|そ4ふぁ#4そ2|ど1|")), "0 major");
  // In F, B flat needs no accidental; B natural shows one.
  EXPECT_EQ(Dump(SheetOf(U"ふぁ4ら4ど4し!4|し!4ら4そ2|し4ど4ふぁ2|ふぁ1|")),
            " [4/4] F4q A4q C4q Bb4q | Bb4q A4q G4h | B4*q C4q F4h | F4w");
  // A pickup's closing bar keeps the piece's meter and closes it.
  const std::string pickup = SheetOf(U"そ4|ど2み4|そ2み4|れ2|");
  EXPECT_EQ(Dump(pickup), " [0:3/4] G4q | C4h E4q | G4h E4q | D4h");
  EXPECT_NE(pickup.find("<bar-style>light-heavy</bar-style></barline>\n    </measure>\n  </part>"),
            std::string::npos);
  // Keys below C0 stay within MusicXML's octaves.
  const std::string low = SheetOf(U"調性0 下下下下ど4");
  EXPECT_EQ(low.find("<octave>-"), std::string::npos);
}

TEST(MusicXmlTest, DoremiUnderTheNotesFixedOrMovable) {
  auto names = [](std::u32string_view score, NoteNames mode) {
    const std::string xml = SheetMusicXml(ReadSheet(score), "t", nullptr, mode);
    std::string out;
    for (std::size_t at = xml.find("<lyric"); at != std::string::npos; at = xml.find("<lyric", at + 1))
      out += Between(xml.substr(at), "<text>", "<") + " ";
    return out;
  };
  // In G major: 音名 as written, 階名 from the key's tonic; a note tied
  // over, a rest and a chord's second note get none.
  const std::u32string_view song = U"そ4ら4し4ど4れ2ふぁ#4そ2休4ど0み2";
  EXPECT_EQ(names(song, NoteNames::kFixed), "ソ ラ シ ド レ ファ♯ ソ ド ");
  EXPECT_EQ(names(song, NoteNames::kMovable), "ド レ ミ ファ ソ シ ド ファ ");
  EXPECT_EQ(names(song, NoteNames::kNone), "");
  // A sharp out of the key is marked in both.
  EXPECT_EQ(names(U"ど4ど#4れ4ど2|", NoteNames::kMovable), "ド ド♯ レ ド ");
  EXPECT_EQ(names(U"ぱーと10\nばす4すね4", NoteNames::kFixed), "");
}

TEST(MusicXmlTest, ClefsFromTheRangeAndDrumsOnTheirStaff) {
  const std::string low = SheetOf(U"おく3ど4そ4ど4そ4");
  EXPECT_NE(low.find("<sign>F</sign>"), std::string::npos);
  EXPECT_EQ(low.find("<sign>G</sign>"), std::string::npos);
  // Both hands: a grand staff, middle C and above on the upper one.
  const std::string both = SheetOf(U"おく3ど4上上上ど4み2");
  EXPECT_NE(both.find("<staves>2</staves>"), std::string::npos);
  EXPECT_EQ(Dump(both), " [4/4] rq C5q E5h / C2q rq rh");
  // Drums: a percussion staff, each sound in its place and head, named as
  // the score wrote it.
  const std::string drums = SheetOf(U"ぱーと10\nばす4すね4くは8くは8すね4");
  EXPECT_NE(drums.find("<sign>percussion</sign>"), std::string::npos);
  EXPECT_NE(drums.find("<instrument-name>ばす</instrument-name>"), std::string::npos);
  EXPECT_NE(drums.find("<midi-unpitched>37</midi-unpitched>"), std::string::npos);
  EXPECT_NE(drums.find("<notehead>x</notehead>"), std::string::npos);
  // Hands and feet in two voices, stems up and down.
  EXPECT_EQ(Dump(drums), " [4/4] rq xC5q xG5e xG5e xC5q / xF4q rq rh");
  EXPECT_NE(drums.find("<voice>2</voice><type>quarter</type><stem>down</stem>"), std::string::npos);
  EXPECT_NE(drums.find("<stem>up</stem>"), std::string::npos);
  EXPECT_EQ(drums.find("<staff>"), std::string::npos);
  // Hands alone: one voice.
  EXPECT_EQ(Dump(SheetOf(U"ぱーと10\nすね4すね4")), " [4/4] xC5q xC5q rh");
}

TEST(MusicXmlTest, ChordSymbolsAboveTheStaff) {
  const std::string xml = SheetOf(U"Ｃ2Ａｍ2|Ｆ2Ｇ7 2|Ｂ♭1|");
  std::string harmonies;
  for (std::size_t at = xml.find("<harmony>"); at != std::string::npos; at = xml.find("<harmony>", at + 1)) {
    const std::string h = xml.substr(at, xml.find("</harmony>", at) - at);
    harmonies += Between(h, "<root-step>", "<") + Between(h, "<root-alter>", "<") + ":" +
                 Between(h, "\">", "</kind>") + " ";
  }
  EXPECT_EQ(harmonies, "C:major A:minor F:major G:dominant B-1:major ");
  EXPECT_NE(SheetOf(U"Ｂ♭ｍ7 1").find("<root-step>B</root-step><root-alter>-1</root-alter></root>"
                                    "<kind text=\"m7\">minor-seventh</kind>"),
            std::string::npos);
}

TEST(MusicXmlTest, WellFormedWhateverTheNamesHold) {
  // A title from a file name that is no UTF-8 (Shift-JIS), an encoded
  // surrogate, U+FFFE, a control character and markup.
  const std::string title = "\x8a\x79\xed\xa0\x80\xef\xbf\xbe\x01<&>\"曲";
  // An instrument name cut by a part switch.
  const std::string xml = SheetMusicXml(
      ReadSheet(U"ぴあ\nぱーと2\nど4\nぱーと1\nの ど4"), title);
  std::vector<std::size_t> undecodable;
  const std::u32string text = DecodeUtf8(xml, &undecodable);
  EXPECT_TRUE(undecodable.empty());
  for (char32_t c : text) {
    EXPECT_FALSE(c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) ||
                 (c < 0x20 && c != U'\n' && c != U'\t'))
        << static_cast<std::uint32_t>(c);
  }
  EXPECT_NE(xml.find("<work-title>\xEF\xBF\xBDy"), std::string::npos);
  EXPECT_NE(xml.find("&lt;&amp;&gt;&quot;曲</work-title>"), std::string::npos);
  // The name that ran over lines is named by its instrument instead.
  EXPECT_NE(xml.find("<part-name>パート1・ピアノ</part-name>"), std::string::npos);
  EXPECT_EQ(xml.find("ぱーと2"), std::string::npos);
}

TEST(MusicXmlTest, TwoPartsOnOnePianoAreBraced) {
  const std::string piano =
      SheetOf(U"ぱーと2\nぴあの ど4み4そ2\nぱーと3\nぴあの だ ど1\nぱーと4\nふるーと そ1");
  EXPECT_NE(piano.find("<part-group type=\"start\" number=\"1\"><group-name>ぴあの</group-name>"
                       "<group-symbol>brace</group-symbol><group-barline>yes</group-barline>"
                       "</part-group>\n    <score-part id=\"P2\">"),
            std::string::npos);
  EXPECT_NE(piano.find("<part-group type=\"stop\" number=\"1\"/>\n    <score-part id=\"P4\">"),
            std::string::npos);
  EXPECT_NE(piano.find("<part-name print-object=\"no\">パート3・ぴあの</part-name>"), std::string::npos);
  // Two melodies without an instrument are no piano.
  EXPECT_EQ(SheetOf(U"ぱーと1\nど1\nぱーと2\nみ1").find("<part-group"), std::string::npos);
}

TEST(MusicXmlTest, PartsNamesTempoAndDynamics) {
  const std::string xml =
      SheetOf(U"ぱーと1\nてんぽ90ぴあの　ど4弱れ4強強み4\nぱーと2\n楽器32ど1");
  EXPECT_NE(xml.find("<part-name>パート1・ぴあの</part-name>"), std::string::npos);
  // An instrument given by its number is named in Japanese.
  EXPECT_NE(xml.find("<part-name>パート2・ベース</part-name>"), std::string::npos);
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

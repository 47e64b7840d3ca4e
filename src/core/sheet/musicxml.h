// Sheet music as MusicXML, the exchange format of notation programs:
// measures from the bar lines the score wrote, lengths split and tied
// across them, tuplets, clefs from each part's range and a percussion staff
// for the drums.
#ifndef GAKUFU_SHEET_MUSICXML_H_
#define GAKUFU_SHEET_MUSICXML_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"

namespace gakufu {

// Events drawn at most: a real score has a few thousand; past this a
// generated one is drawn up to the measure where it is reached, and a
// notice says so (a file of about 40 MB).
inline constexpr std::size_t kMaxSheetEvents = 100000;

// The measures of a sheet, shared by all parts, as their starts in sheet
// units, the end of the last one after them; `pickup` when the first one
// is shorter than the one after it; `compound` when bars of six or twelve
// eighths group their notes in dotted quarters (6/8, 12/8, not 3/4, 6/4).
// A written bar that is k bars of the usual length (休1ー1|) is k measures.
struct MeasureGrid {
  std::vector<std::int64_t> starts;
  bool pickup = false;
  bool compound = false;
};
MeasureGrid MeasuresOf(const Sheet& sheet);

// The names written under the notes, as Japanese school books print them:
// none; 音名, each note's own name (ド レ ミ ファ, ♯ and ♭ as the score
// spells it); or 階名, its degree in the key (the key's tonic is ド, its
// relative minor's ラ). A lyric line, so that every reader prints it.
enum class NoteNames { kNone, kFixed, kMovable };

// The whole sheet as a MusicXML 4.0 partwise document (UTF-8). `title` is
// UTF-8; each note's id tells where its text is ("n" LINE "_" COLUMN "_"
// END-LINE "_" END-COLUMN "_" a serial number). Notices of what could not
// be drawn are added to `notices`.
std::string SheetMusicXml(const Sheet& sheet, std::string_view title,
                          std::vector<std::string>* notices = nullptr,
                          NoteNames names = NoteNames::kNone);

}  // namespace gakufu

#endif  // GAKUFU_SHEET_MUSICXML_H_

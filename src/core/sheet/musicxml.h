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
// is shorter than the one after it.
struct MeasureGrid {
  std::vector<std::int64_t> starts;
  bool pickup = false;
};
MeasureGrid MeasuresOf(const Sheet& sheet);

// The whole sheet as a MusicXML 4.0 partwise document (UTF-8). `title` is
// UTF-8; each note's id tells where its text is ("n" LINE "_" COLUMN "_"
// END-LINE "_" END-COLUMN "_" a serial number). Notices of what could not
// be drawn are added to `notices`.
std::string SheetMusicXml(const Sheet& sheet, std::string_view title,
                          std::vector<std::string>* notices = nullptr);

}  // namespace gakufu

#endif  // GAKUFU_SHEET_MUSICXML_H_

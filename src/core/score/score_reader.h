// The score reader: folds every character of the score into the normalised
// notation and distributes the lines over the parts, dropping comments and
// the regions marked as not to be read.
#ifndef GAKUFU_SCORE_SCORE_READER_H_
#define GAKUFU_SCORE_SCORE_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "score/decoding.h"
#include "score/origins.h"
#include "score/part_table.h"

namespace gakufu {

// The line of `text` that starts at *pos, without its line end (CR LF, LF
// or CR); *pos moves past the line end. Call while *pos < text.size().
std::u32string_view NextLine(std::u32string_view text, std::size_t* pos);

// Reads every line of the decoded score `text` into slots 1 to 16 (slot 0
// gathers the lines of parts that are not played, and is added to) and
// returns the track count. With origins kept, `at` receives the place of
// every character and `log` what was passed over.
template <typename Origins>
int ReadScore(std::u32string_view text, PartTable& parts,
              OriginTable<Origins>& at, StageLog& log);
int ReadScore(std::u32string_view text, PartTable& parts);

// The same from the score file's bytes, decoded as DecodeScore decodes
// them: each piece is folded into the parts as it is decoded, so that the
// decoded text is never held whole (the program's conversion, which needs
// no places).
int ReadScoreBytes(std::string_view bytes, Cp932Converter& cp932,
                   PartTable& parts);

// What the folding rules make of one character outside a comment: a single
// character ("D" and "E" are written "~D" and "~E"; "(" opens a comment and
// is not written), or kFoldDropped. The reader's fast path folds whole
// lines through tables made from these rules.
inline constexpr char32_t kFoldDropped = 0xFFFFFFFF;
char32_t FoldCharacter(char32_t c);

// The normalised form of a whole text, as one line of a score would give it
// outside any comment (for tests and tables).
std::u32string FoldText(std::u32string_view text);

}  // namespace gakufu

#endif  // GAKUFU_SCORE_SCORE_READER_H_

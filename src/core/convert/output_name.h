// The name of a score's MIDI file, by the one rule the program and the page
// share, and its whole path beside the score; and counting characters at the end of UTF-8 names, where the
// program drops a fixed number of them.
#ifndef GAKUFU_CONVERT_OUTPUT_NAME_H_
#define GAKUFU_CONVERT_OUTPUT_NAME_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace gakufu {

// The byte offset where the last `count` characters of `text` begin, or
// npos when it has fewer. A byte that is not part of a sequence counts as
// one character.
inline std::size_t StartOfLastCharacters(std::string_view text,
                                         std::size_t count) {
  std::size_t pos = text.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (pos == 0) return std::string_view::npos;
    std::size_t start = pos - 1;
    int steps = 0;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
           steps < 3) {
      --start;
      ++steps;
    }
    pos = start;
  }
  return pos;
}

// The name of the MIDI file for the score named `score_name` (UTF-8, no
// folder): the name less its last six characters (楽譜.txt), then 演奏.mid.
// A name of fewer characters loses only its extension: a.txt gives
// a演奏.mid.
std::string OutputNameFor(std::string_view score_name);

// The score's name as the outputs share it: less 楽譜.txt (or, for a
// shorter name, less its extension).
std::string ScoreStem(std::string_view score_name);

// The name of the score's sheet music: the same rule, then 五線譜.musicxml.
std::string SheetNameFor(std::string_view score_name);

// Where the file name begins in `path`: after the last separator ("/",
// and "\\" too on Windows).
std::size_t NameStart(std::string_view path);

// The output's path: in the score's own folder, named by OutputNameFor.
std::string OutputPathFor(std::string_view score_path);
// Where its sheet music goes: …五線譜.musicxml in the same folder.
std::string SheetPathFor(std::string_view score_path);

}  // namespace gakufu

#endif  // GAKUFU_CONVERT_OUTPUT_NAME_H_

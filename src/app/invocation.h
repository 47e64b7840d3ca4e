// The command line read once: which command it asks for (a table of the
// switch words), the score it names, and that score's switches: the
// first character of the path ("!" do not play, "#" keep the names as
// written, "-" both) inside the quotes Windows leaves on a path.
#ifndef GAKUFU_APP_INVOCATION_H_
#define GAKUFU_APP_INVOCATION_H_

#include <optional>
#include <string>
#include <string_view>

#include "score/places.h"
#include "sheet/musicxml.h"

namespace gakufu {

enum class Verb {
  kConvert,      // a score, or none: the newest one
  kHelp,         // --help, -h (and /? on Windows)
  kVersion,      // --version
  kCheck,        // --check [--json] [--start LINE:COLUMN] SCORE
  kCheckWindow,  // --check-window SCORE: the check in a box
  kMusicXml,     // --musicxml SCORE
};

// A path as an argument names it, its quotes and switch taken off.
struct NamedScore {
  std::string path;
  bool play = true;     // cleared by "!" and "-"
  bool rewrite = true;  // cleared by "#" and "-"
};

// Only the first character can be a switch, so at most one is honoured.
NamedScore ReadNamedScore(std::string_view argument);

struct Invocation {
  Verb verb = Verb::kConvert;
  // The score named after the switch words ("": none named).
  NamedScore score;
  bool json = false;                      // --check --json
  std::optional<SourcePosition> start;    // --check --start LINE:COLUMN
  bool bad_start = false;                 // --start without a valid place
  NoteNames names = NoteNames::kNone;     // --musicxml --doremi 音名|階名
  bool bad_names = false;                 // --doremi without either
};

// Reads the arguments joined by single blanks. Anything that is not one of
// the switch words is a score to convert, as it always was: a path that
// starts with "-" ("-曲楽譜.txt") is a score with the "-" switch.
Invocation ParseInvocation(std::string_view argument_text);

}  // namespace gakufu

#endif  // GAKUFU_APP_INVOCATION_H_

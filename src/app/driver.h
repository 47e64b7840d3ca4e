// The run sequence of one conversion: the command line and its switches,
// finding the score, reading it, writing the MIDI file beside it and
// handing that file to the desktop.
#ifndef GAKUFU_APP_DRIVER_H_
#define GAKUFU_APP_DRIVER_H_

#include <ostream>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "platform/message_box.h"
#include "platform/shell_service.h"

namespace gakufu {

struct Services {
  ShellService* shell;
  FileService* files;
  MessageBoxService* boxes;
};

struct RunContext {
  // Everything after the program's name, as one text: the arguments joined
  // by single blanks.
  std::string argument_text;
  // The same arguments one by one, as the system split them ("" where a
  // caller has only the text): several scores sent together are told
  // apart by them.
  std::vector<std::string> arguments;
  // The current directory at start, followed by the path separator.
  std::string current_dir_prefix;
  // Where the operation guide is installed ("" when unknown).
  std::string guide_install_path;
  // Where a report too long for a box is written for the editor, with a
  // trailing separator ("": no such folder, the report stays in a box).
  std::string report_dir_prefix;
  // True where stderr reaches nobody (a Windows program has no console):
  // the conversion's notices are then shown in a box before the launch.
  bool notices_in_box = false;
};

// Runs one conversion and returns the process exit status: 0 for a normal
// end, non-zero when the run ended with a box or could not write its file
// (running out of memory included: it ends with a box as well). Several
// scores sent together (Explorer's 送る with more than one selected, or
// several dropped on the program) are converted one after the other, and
// only the last is played; the status is non-zero if any of them failed.
// Progress and problems that need no box go to `err`.
int RunConversion(const RunContext& context, Services& services,
                  std::ostream& err);

// The arguments joined by single blanks: the argument text.
std::string JoinArguments(const std::vector<std::string>& arguments);

// The output's path: in the score's own folder, its name the score's name
// less its last six characters ("楽譜.txt") followed by "演奏.mid".
std::string OutputPathFor(const std::string& score_path);
// Where its sheet music goes: …五線譜.musicxml in the same folder.
std::string SheetPathFor(const std::string& score_path);
// Where the file name begins in `path`.
std::size_t NameStart(std::string_view path);

}  // namespace gakufu

#endif  // GAKUFU_APP_DRIVER_H_

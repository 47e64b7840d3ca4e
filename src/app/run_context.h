// What a run is given: the platform's services it works through and the
// context it was started in. Every command of the program takes them.
#ifndef GAKUFU_APP_RUN_CONTEXT_H_
#define GAKUFU_APP_RUN_CONTEXT_H_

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

}  // namespace gakufu

#endif  // GAKUFU_APP_RUN_CONTEXT_H_

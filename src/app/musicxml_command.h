// `gakufu --musicxml [#]SCORE`: writes the score as sheet music
// (…五線譜.musicxml beside it), for notation programs and for printing;
// nothing is played.
#ifndef GAKUFU_APP_MUSICXML_COMMAND_H_
#define GAKUFU_APP_MUSICXML_COMMAND_H_

#include <ostream>
#include <string>

#include "app/invocation.h"
#include "platform/file_service.h"

namespace gakufu {

// Writes the sheet music whole or not at all, and returns the exit status:
// 0 when it was written, 2 with a message on `err` when the score cannot
// be read or the file cannot be written. Notices of what was left out go
// to `err` as well.
int RunMusicXmlCommand(const Invocation& invocation,
                       const std::string& current_dir_prefix,
                       FileService& files, std::ostream& err);

}  // namespace gakufu

#endif  // GAKUFU_APP_MUSICXML_COMMAND_H_

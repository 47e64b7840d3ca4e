// The desktop-shell service: special folders, recent documents and opening
// a document with the program the desktop associates with it.
#ifndef GAKUFU_PLATFORM_SHELL_SERVICE_H_
#define GAKUFU_PLATFORM_SHELL_SERVICE_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/file_service.h"
#include "platform/status.h"

namespace gakufu {

// One entry of the desktop's recent-documents list, seen as a shortcut:
// on Windows a .lnk file of the Recent folder; on Linux a bookmark of the
// recent-files list, named after its target with ".lnk" appended.
struct RecentShortcut {
  std::string name;     // the shortcut's file name, e.g. "曲楽譜.txt.lnk"
  FileTime created = 0; // when the shortcut was made or last refreshed
  std::string target;   // the full path it points to, or "" when unknown
};

class ShellService {
 public:
  virtual ~ShellService() = default;

  // "recent" or "mydocuments": the folder's full path, no trailing
  // separator.
  virtual std::string SpecialFolders(const std::string& name) = 0;
  // The recent documents in the order the desktop lists them.
  virtual std::vector<RecentShortcut> RecentShortcuts() = 0;
  // Opens `document` with its associated program and returns at once.
  // The path is handed over as one argument, never through a command
  // interpreter.
  virtual Status Run(const std::string& document) = 0;
  // Plays a MIDI file and returns at once. Where the desktop may have no
  // player for it (Linux), other ways to play it are tried; kNoPlayer
  // says that there is none at all.
  enum class PlayOutcome { kStarted, kNoPlayer, kFailed };
  virtual PlayOutcome Play(const std::string& midi_file, Status* failure) {
    *failure = Run(midi_file);
    return failure->ok() ? PlayOutcome::kStarted : PlayOutcome::kFailed;
  }
  // The local date-time given, as a FileTime.
  virtual FileTime LocalDateTime(int year, int month, int day, int hour,
                                 int minute, int second) = 0;
};

std::unique_ptr<ShellService> NewShellService();

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_SHELL_SERVICE_H_

// The shell service on Linux desktops: the freedesktop recent-files list,
// the XDG documents folder, and xdg-open to hand a document to the program
// associated with it.
#ifndef GAKUFU_PLATFORM_SHELL_SERVICE_POSIX_H_
#define GAKUFU_PLATFORM_SHELL_SERVICE_POSIX_H_

#include <chrono>
#include <string>
#include <vector>

#include "platform/shell_service.h"

namespace gakufu {

class PosixShellService : public ShellService {
 public:
  // The opener the desktop provides, and how long Run waits to see it fail.
  static const char* const kDefaultOpener;
  static constexpr std::chrono::milliseconds kDefaultLaunchWait{3000};

  // `opener` is started as `opener document`; tests give a stand-in.
  explicit PosixShellService(
      std::string opener = kDefaultOpener,
      std::chrono::milliseconds launch_wait = kDefaultLaunchWait);

  // "recent": the data folder holding the recent-files lists;
  // "mydocuments": the XDG documents folder. Other names give "".
  std::string SpecialFolders(const std::string& name) override;
  // The bookmarks of recently-used.xbel in file order, then KDE's
  // RecentDocuments entries in name order.
  std::vector<RecentShortcut> RecentShortcuts() override;
  Status Run(const std::string& document) override;
  // The desktop's MIDI player, else fluidsynth, else timidity.
  PlayOutcome Play(const std::string& midi_file, Status* failure) override;
  FileTime LocalDateTime(int year, int month, int day, int hour, int minute,
                         int second) override;

 private:
  std::string opener_;
  std::chrono::milliseconds launch_wait_;
};

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_SHELL_SERVICE_POSIX_H_

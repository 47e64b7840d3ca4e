// The shell service on POSIX desktops. The recent documents come from the
// freedesktop recent-files list (recently-used.xbel, written by GTK
// programs) and KDE's RecentDocuments folder; each entry is presented as
// a shortcut named after its target. Documents are opened with xdg-open.
#include "platform/shell_service_posix.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/desktop_entry.h"
#include "platform/errno_status_posix.h"
#include "platform/playback_posix.h"
#include "platform/process.h"
#include "platform/recent_files_list.h"
#include "platform/spawn_posix.h"
#include "platform/user_dirs.h"

namespace gakufu {

const char* const PosixShellService::kDefaultOpener = "xdg-open";

namespace {

// A recent-files list larger than this is not a list GTK wrote; reading
// it whole would only cost memory.
constexpr std::size_t kMaxListBytes = 64u << 20;
constexpr std::size_t kMaxDesktopEntryBytes = 64u << 10;

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
    return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr)
    return found->pw_dir;
  return "";
}

// An XDG base folder: the variable when it holds an absolute path (the
// rule of the base-directory convention), else the home-relative default.
std::string XdgFolder(const char* variable, std::string_view home_relative) {
  if (const char* value = std::getenv(variable);
      value != nullptr && value[0] == '/')
    return value;
  std::string home = HomeFolder();
  if (home.empty()) return "";
  return home + "/" + std::string(home_relative);
}

// The whole of a regular file no larger than `limit`, and its status.
// Opened without blocking, so that a pipe in the file's place cannot
// stall the run.
bool ReadSmallFile(const std::string& path, std::size_t limit,
                   std::string* bytes, struct stat* info) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = fstat(fd, info) == 0 && S_ISREG(info->st_mode) &&
            static_cast<std::uintmax_t>(info->st_size) <= limit;
  bytes->clear();
  if (ok) bytes->reserve(static_cast<std::size_t>(info->st_size));
  char chunk[65536];
  while (ok) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes->append(chunk, static_cast<std::size_t>(got));
    if (bytes->size() > limit) ok = false;
  }
  close(fd);
  return ok;
}

FileTime ModificationTime(const struct stat& info) {
  return static_cast<FileTime>(info.st_mtim.tv_sec) +
         static_cast<FileTime>(info.st_mtim.tv_nsec) / 1e9;
}

void AddKdeRecentDocuments(const std::string& data_folder,
                           std::vector<RecentShortcut>* shortcuts) {
  const std::string folder = data_folder + "/RecentDocuments";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const struct dirent* item = readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name.size() > 8 && name.ends_with(".desktop")) names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  const std::string home = HomeFolder();
  for (const std::string& name : names) {
    struct stat info;
    std::string bytes;
    if (!ReadSmallFile(folder + "/" + name, kMaxDesktopEntryBytes, &bytes,
                       &info))
      continue;
    std::optional<std::string> target = DesktopEntryTarget(bytes, home);
    if (!target) continue;
    // Opening a document again rewrites its entry, so the entry's file
    // date is the time of the last opening.
    shortcuts->push_back(RecentShortcut{.name = ShortcutNameFor(*target),
                                        .created = ModificationTime(info),
                                        .target = *target});
  }
}

// The machine as the playback chain sees it: xdg-mime for the desktop's
// choice, the XDG application folders for its entries, PATH for
// programs. Every player is started in a session of its own, so that it
// plays on after gakufu has ended.
class SystemPlayback : public PlaybackSystem {
 public:
  explicit SystemPlayback(std::chrono::milliseconds launch_wait)
      : launch_wait_(launch_wait) {}

  std::string MidiHandler() override {
    std::string output;
    ChildEnd end;
    const std::string xdg_mime = FindProgram("xdg-mime");
    if (xdg_mime.empty() ||
        RunCapturingOutput({xdg_mime, "query", "default", "audio/midi"},
                           &output, &end) != 0 ||
        !end.succeeded())
      return "";
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
      output.pop_back();
    return output.find('/') == std::string::npos ? output : "";
  }

  std::optional<std::string> DesktopEntry(const std::string& id) override {
    std::vector<std::string> folders = {XdgFolder("XDG_DATA_HOME", ".local/share")};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list = dirs != nullptr && *dirs != 0
                                ? std::string_view(dirs)
                                : "/usr/local/share:/usr/share";
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      folders.emplace_back(list.substr(0, colon));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
    for (const std::string& folder : folders) {
      std::string bytes;
      struct stat info;
      if (folder.starts_with('/') &&
          ReadSmallFile(folder + "/applications/" + id, kMaxDesktopEntryBytes,
                        &bytes, &info))
        return bytes;
    }
    return std::nullopt;
  }

  std::string ProgramPath(const std::string& name) override {
    return FindProgram(name);
  }

  std::string CurrentFolder() override { return CurrentDirPrefix(); }

  std::vector<std::string> FilesIn(const std::string& folder) override {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const struct dirent* item = readdir(dir)) {
      const std::string path = folder + "/" + item->d_name;
      struct stat info;
      if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        names.emplace_back(item->d_name);
    }
    closedir(dir);
    return names;
  }

  // A player that fails (no sound device, no handler) ends within
  // moments; one still running after the wait is playing.
  Status Start(const std::vector<std::string>& argv) override {
    pid_t pid = 0;
    if (const int error =
            SpawnProcess(argv, SpawnOptions{.detached = true}, &pid))
      return ErrnoStatus("cannot start", argv[0], error);
    const ChildEnd end = WaitForChild(pid, launch_wait_);
    if (end.succeeded() || end.kind == ChildEnd::Kind::kRunning ||
        end.kind == ChildEnd::Kind::kUnknown)
      return Status::Ok();
    return Status::Error(
        "cannot play with", argv[0], end.Describe(), Cause::kPlayerFailed,
        end.kind == ChildEnd::Kind::kSignalled ? -end.code : end.code);
  }

 private:
  std::chrono::milliseconds launch_wait_;
};

}  // namespace

PosixShellService::PosixShellService(std::string opener,
                                     std::chrono::milliseconds launch_wait)
    : opener_(std::move(opener)), launch_wait_(launch_wait) {}

std::string PosixShellService::SpecialFolders(const std::string& name) {
  if (name == "recent")
    return WithoutTrailingSlashes(XdgFolder("XDG_DATA_HOME", ".local/share"));
  if (name == "mydocuments") {
    const std::string home = HomeFolder();
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    std::string bytes;
    struct stat info;
    if (!config.empty() &&
        ReadSmallFile(config + "/user-dirs.dirs", kMaxDesktopEntryBytes,
                      &bytes, &info)) {
      if (std::optional<std::string> documents =
              DocumentsFromUserDirs(bytes, home))
        return *documents;
    }
    if (home.empty()) return "";
    return WithoutTrailingSlashes(home) + "/Documents";
  }
  return "";
}

std::vector<RecentShortcut> PosixShellService::RecentShortcuts() {
  std::vector<RecentShortcut> shortcuts;
  const std::string data_folder = SpecialFolders("recent");
  if (data_folder.empty()) return shortcuts;
  std::string bytes;
  struct stat info;
  if (ReadSmallFile(data_folder + "/recently-used.xbel", kMaxListBytes,
                    &bytes, &info))
    ReadRecentFilesList(bytes, &shortcuts);
  AddKdeRecentDocuments(data_folder, &shortcuts);
  return shortcuts;
}

Status PosixShellService::Run(const std::string& document) {
  std::string path = document;
  // Callers written for the Windows shell quote the path; here it is one
  // argument already, so the quotes would become part of the name.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
    path = path.substr(1, path.size() - 2);
  // The opener takes a relative name that looks like an address
  // ("https:x演奏.mid") for one, and one that starts with "-" for an
  // option: an absolute path is always a file.
  if (!path.starts_with('/')) {
    const std::string current = CurrentDirPrefix();
    if (current.empty())
      return Status::Error("cannot open", path, "no current folder",
                           Cause::kNotFound);
    path = current + path;
  }

  pid_t pid = 0;
  const int spawn_error = SpawnProcess({opener_, path}, SpawnOptions{}, &pid);
  if (spawn_error != 0)
    return Status::Error("cannot open", path,
                         opener_ + ": " + std::strerror(spawn_error),
                         Cause::kOther, spawn_error);

  // The opener normally hands the document over and ends at once; one
  // that fails ends at once too. One still running after the wait is
  // taken to be showing the document itself, and is left to run; one
  // that cannot be waited for cannot be judged.
  const ChildEnd end = WaitForChild(pid, launch_wait_);
  if (end.succeeded() || end.kind == ChildEnd::Kind::kRunning ||
      end.kind == ChildEnd::Kind::kUnknown)
    return Status::Ok();
  return Status::Error("cannot open", path, opener_ + " " + end.Describe());
}

ShellService::PlayOutcome PosixShellService::Play(const std::string& midi_file,
                                                 Status* failure) {
  SystemPlayback system(launch_wait_);
  Status failed;
  const PlaybackRoute route = PlayMidiFile(
      midi_file, opener_, SoundFontFolders(HomeFolder()), system, &failed);
  switch (route) {
    case PlaybackRoute::kFailed:
      *failure = failed;
      return PlayOutcome::kFailed;
    case PlaybackRoute::kNone:
      *failure = Status::Error("cannot play", midi_file, "no MIDI player");
      return PlayOutcome::kNoPlayer;
    default:
      return PlayOutcome::kStarted;
  }
}

FileTime PosixShellService::LocalDateTime(int year, int month, int day,
                                          int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;  // let the zone rules say whether summer time applies
  return static_cast<FileTime>(std::mktime(&fields));
}

std::unique_ptr<ShellService> NewShellService() {
  return std::make_unique<PosixShellService>();
}

}  // namespace gakufu

// The shell service on POSIX desktops. The recent documents come from the
// freedesktop recent-files list (recently-used.xbel, written by GTK
// programs) and KDE's RecentDocuments folder; each entry is presented as
// a shortcut named after its target. Documents are opened with xdg-open.
#include "platform/shell_service_posix.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

extern char** environ;

namespace gakufu {

#ifdef __APPLE__
const char* const PosixShellService::kDefaultOpener = "open";
#else
const char* const PosixShellService::kDefaultOpener = "xdg-open";
#endif

namespace {

// A recent-files list larger than this is not a list GTK wrote; reading
// it whole would only cost memory.
constexpr std::size_t kMaxListBytes = 64u << 20;
constexpr std::size_t kMaxDesktopEntryBytes = 64u << 10;

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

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

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The whole of a regular file no larger than `limit`. Opened without
// blocking, so that a pipe in the file's place cannot stall the run.
bool ReadSmallFile(const std::string& path, std::size_t limit,
                   std::string* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uintmax_t>(info.st_size) <= limit;
  bytes->clear();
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
#ifdef __APPLE__
  const struct timespec& t = info.st_mtimespec;
#else
  const struct timespec& t = info.st_mtim;
#endif
  return static_cast<FileTime>(t.tv_sec) +
         static_cast<FileTime>(t.tv_nsec) / 1e9;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

// The local path of a file: URI ("file:///a/b" or "file://localhost/a/b"),
// or nothing for other schemes, other hosts and broken escapes.
std::optional<std::string> LocalPathFromUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = uri[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (lower != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  if (StartsWith(rest, "localhost/")) rest.remove_prefix(9);
  if (!StartsWith(rest, "/")) return std::nullopt;
  rest = rest.substr(0, rest.find_first_of("?#"));
  return PercentDecode(rest);
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian
// calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// "2026-12-01T10:20:30.123456Z" (an offset "+09:00" is taken as well) as
// seconds since the epoch; nothing when it is not such a time.
std::optional<FileTime> ParseIsoTime(std::string_view text) {
  std::size_t at = 0;
  auto digits = [&](std::size_t count, int* value) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text[at + i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    *value = v;
    at += count;
    return true;
  };
  auto literal = [&](char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  int year, month, day, hour, minute, second;
  if (!digits(4, &year) || !literal('-') || !digits(2, &month) ||
      !literal('-') || !digits(2, &day) || !literal('T') ||
      !digits(2, &hour) || !literal(':') || !digits(2, &minute) ||
      !literal(':') || !digits(2, &second))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 60)
    return std::nullopt;
  double fraction = 0;
  if (literal('.')) {
    double scale = 0.1;
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      fraction += (text[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
    if (at == start) return std::nullopt;
  }
  int offset_minutes = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int offset_hours, offset_rest;
    if (!digits(2, &offset_hours) || !literal(':') ||
        !digits(2, &offset_rest) || offset_hours > 23 || offset_rest > 59)
      return std::nullopt;
    offset_minutes = sign * (offset_hours * 60 + offset_rest);
  } else if (!literal('Z')) {
    return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  const std::int64_t seconds = DaysFromCivil(year, month, day) * 86400 +
                               hour * 3600 + minute * 60 + second -
                               offset_minutes * 60;
  return static_cast<FileTime>(seconds) + fraction;
}

void AppendUtf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

struct NamedEntity {
  std::string_view name;
  char value;
};
constexpr NamedEntity kNamedEntities[] = {
    {.name = "amp", .value = '&'},  {.name = "lt", .value = '<'},
    {.name = "gt", .value = '>'},   {.name = "quot", .value = '"'},
    {.name = "apos", .value = '\''},
};

// An attribute value with its entity and character references replaced;
// nothing for a reference that XML does not define.
std::optional<std::string> DecodeAttribute(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view name = raw.substr(i + 1, end - i - 1);
    i = end;
    if (StartsWith(name, "#")) {
      const bool hex = StartsWith(name, "#x");
      const std::string_view number = name.substr(hex ? 2 : 1);
      if (number.empty() || number.size() > 8) return std::nullopt;
      char32_t code = 0;
      for (char c : number) {
        const int v = HexValue(c);
        if (v < 0 || (!hex && v > 9)) return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(v);
      }
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
      AppendUtf8(code, &out);
      continue;
    }
    const auto named =
        std::find_if(std::begin(kNamedEntities), std::end(kNamedEntities),
                     [&](const NamedEntity& e) { return e.name == name; });
    if (named == std::end(kNamedEntities)) return std::nullopt;
    out += named->value;
  }
  return out;
}

std::string ShortcutNameFor(const std::string& target) {
  return target.substr(target.rfind('/') + 1) + ".lnk";
}

// A reader of the one XML format of the recent-files list: elements with
// attributes, comments, processing instructions, a doctype and character
// data, checked for nesting. Any fault rejects the whole list, as the
// desktop's own reader does.
class XbelReader {
 public:
  explicit XbelReader(std::string_view text) : text_(text) {}

  bool Read(std::vector<RecentShortcut>* shortcuts) {
    std::vector<std::string_view> open;
    std::string_view root;
    while (true) {
      const std::size_t lt = text_.find('<', at_);
      if (lt == std::string_view::npos) break;
      at_ = lt + 1;
      if (Skip("?")) {
        if (!SkipPast("?>")) return false;
      } else if (Skip("!--")) {
        if (!SkipPast("-->")) return false;
      } else if (Skip("![CDATA[")) {
        if (open.empty() || !SkipPast("]]>")) return false;
      } else if (Skip("!")) {
        if (!root.empty() || !SkipPast(">")) return false;
      } else if (Skip("/")) {
        const std::string_view name = ReadName();
        SkipBlanks();
        if (name.empty() || !Skip(">") || open.empty() || open.back() != name)
          return false;
        open.pop_back();
      } else {
        const std::string_view name = ReadName();
        if (name.empty() || (open.empty() && !root.empty())) return false;
        if (open.empty()) root = name;
        std::vector<std::pair<std::string_view, std::string>> attributes;
        bool self_closing = false;
        if (!ReadAttributes(&attributes, &self_closing)) return false;
        if (name == "bookmark") AddBookmark(attributes, shortcuts);
        if (!self_closing) open.push_back(name);
      }
    }
    return root == "xbel" && open.empty();
  }

 private:
  bool Skip(std::string_view head) {
    if (!StartsWith(text_.substr(at_), head)) return false;
    at_ += head.size();
    return true;
  }
  bool SkipPast(std::string_view end) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) return false;
    at_ = found + end.size();
    return true;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }
  std::string_view ReadName() {
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_]) &&
           std::string_view("/>=<\"'").find(text_[at_]) ==
               std::string_view::npos)
      ++at_;
    return text_.substr(start, at_ - start);
  }
  bool ReadAttributes(
      std::vector<std::pair<std::string_view, std::string>>* attributes,
      bool* self_closing) {
    while (true) {
      SkipBlanks();
      if (Skip(">")) return true;
      if (Skip("/>")) {
        *self_closing = true;
        return true;
      }
      const std::string_view name = ReadName();
      SkipBlanks();
      if (name.empty() || !Skip("=")) return false;
      SkipBlanks();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
        return false;
      const char quote = text_[at_++];
      const std::size_t end = text_.find(quote, at_);
      if (end == std::string_view::npos) return false;
      const std::string_view raw = text_.substr(at_, end - at_);
      at_ = end + 1;
      if (raw.find('<') != std::string_view::npos) return false;
      std::optional<std::string> value = DecodeAttribute(raw);
      if (!value) return false;
      attributes->emplace_back(name, std::move(*value));
    }
  }
  static void AddBookmark(
      const std::vector<std::pair<std::string_view, std::string>>& attributes,
      std::vector<RecentShortcut>* shortcuts) {
    std::optional<std::string> target;
    std::optional<FileTime> latest;
    for (const auto& [name, value] : attributes) {
      if (name == "href") {
        target = LocalPathFromUri(value);
      } else if (name == "added" || name == "modified" || name == "visited") {
        // The shortcut's "creation" is the last time the desktop touched
        // the entry, as a Windows shortcut is refreshed on every opening.
        const std::optional<FileTime> time = ParseIsoTime(value);
        if (time && (!latest || *time > *latest)) latest = time;
      }
    }
    if (!target) return;
    shortcuts->push_back(RecentShortcut{.name = ShortcutNameFor(*target),
                                        .created = latest.value_or(0),
                                        .target = *target});
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The target of one KDE RecentDocuments entry: its URL key, which KDE may
// write with $HOME for the home folder and without escapes.
std::optional<std::string> DesktopEntryTarget(std::string_view entry,
                                              const std::string& home) {
  bool in_entry_group = false;
  std::optional<std::string> target;
  std::size_t start = 0;
  while (start < entry.size()) {
    std::size_t end = entry.find('\n', start);
    if (end == std::string_view::npos) end = entry.size();
    const std::string_view line = Trim(entry.substr(start, end - start));
    start = end + 1;
    if (StartsWith(line, "[")) {
      in_entry_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_entry_group) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key != "URL" && key != "URL[$e]") continue;
    std::string value(Trim(line.substr(equals + 1)));
    if (key == "URL[$e]" && !home.empty()) {
      const std::size_t at = StartsWith(value, "file:") ? 5 : 0;
      if (value.compare(at, 5, "$HOME") == 0) value.replace(at, 5, home);
    }
    if (StartsWith(value, "file://")) {
      target = LocalPathFromUri(value);
      // Not a valid escaped URI: KDE also writes paths as they are.
      if (!target && value.compare(7, 1, "/") == 0) target = value.substr(7);
    } else if (StartsWith(value, "file:/")) {
      target = value.substr(5);
    } else if (StartsWith(value, "/")) {
      target = value;
    }
  }
  return target;
}

void AddKdeRecentDocuments(const std::string& data_folder,
                           std::vector<RecentShortcut>* shortcuts) {
  const std::string folder = data_folder + "/RecentDocuments";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const struct dirent* item = readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name.size() > 8 && name.substr(name.size() - 8) == ".desktop")
      names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  const std::string home = HomeFolder();
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat info;
    std::string bytes;
    if (stat(path.c_str(), &info) != 0 ||
        !ReadSmallFile(path, kMaxDesktopEntryBytes, &bytes))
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

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a double-quoted path that starts
// with $HOME or "/", backslash escaping the next character. The last
// valid line wins, as in the shell that the file is written for.
std::optional<std::string> DocumentsFromUserDirs(std::string_view text,
                                                 const std::string& home) {
  std::optional<std::string> found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
    if (!StartsWith(line, kKey)) continue;
    line = Trim(line.substr(kKey.size()));
    if (!StartsWith(line, "=")) continue;
    line = Trim(line.substr(1));
    if (!StartsWith(line, "\"")) continue;
    std::string value;
    bool closed = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    if (StartsWith(value, "$HOME") &&
        (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) continue;
      value.replace(0, 5, home);
    } else if (!StartsWith(value, "/")) {
      continue;
    }
    found = WithoutTrailingSlashes(std::move(value));
  }
  return found;
}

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
    if (!config.empty() &&
        ReadSmallFile(config + "/user-dirs.dirs", kMaxDesktopEntryBytes,
                      &bytes)) {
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
  if (ReadSmallFile(data_folder + "/recently-used.xbel", kMaxListBytes,
                    &bytes)) {
    XbelReader reader(bytes);
    if (!reader.Read(&shortcuts)) shortcuts.clear();
  }
  AddKdeRecentDocuments(data_folder, &shortcuts);
  return shortcuts;
}

Status PosixShellService::Run(const std::string& document) {
  std::string path = document;
  // Callers written for the Windows shell quote the path; here it is one
  // argument already, so the quotes would become part of the name.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
    path = path.substr(1, path.size() - 2);
  // A name that starts with "-" would be read as an option of the opener.
  if (StartsWith(path, "-")) path = "./" + path;

  char* argv[] = {opener_.data(), path.data(), nullptr};
  pid_t pid = 0;
  const int spawn_error =
      posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv, environ);
  if (spawn_error != 0)
    return Status::Error("cannot open", path,
                         opener_ + ": " + std::strerror(spawn_error));

  // The opener normally hands the document over and ends at once; one
  // that fails ends at once too. One still running after the wait is
  // taken to be showing the document itself, and is left to run.
  const auto deadline = std::chrono::steady_clock::now() + launch_wait_;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::Ok();
      const std::string how =
          WIFEXITED(status)
              ? "exited with status " + std::to_string(WEXITSTATUS(status))
              : "ended by signal " + std::to_string(WTERMSIG(status));
      return Status::Error("cannot open", path, opener_ + " " + how);
    }
    if (done < 0 && errno == EINTR) continue;
    // A child that cannot be waited for (SIGCHLD ignored) cannot be judged.
    if (done < 0) return Status::Ok();
    if (std::chrono::steady_clock::now() >= deadline) return Status::Ok();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

// In-memory stand-ins for the platform services, so that the driver and
// the score search run without a disk or a desktop.
#ifndef GAKUFU_TESTS_FAKES_FAKE_SERVICES_H_
#define GAKUFU_TESTS_FAKES_FAKE_SERVICES_H_

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "platform/file_service.h"
#include "platform/message_box.h"
#include "platform/output_stream.h"
#include "platform/shell_service.h"
#include "platform/text_decoding.h"

namespace gakufu {

class FakeFileService : public FileService {
 public:
  struct File {
    std::string bytes;
    FileDates dates;
  };

  // Paths are used exactly as given: the fake has no current directory.
  std::map<std::string, File> files;
  // Folders have dates, as on a disk, but are no files: they cannot be
  // read or replaced.
  std::map<std::string, FileDates> folders;
  // Other spellings of a path (links): each names the entry it maps to.
  std::map<std::string, std::string> links;
  // Files as large as this without the bytes being held (sparse files).
  std::map<std::string, std::uint64_t> sizes;
  // Reading these runs out of memory.
  std::set<std::string> out_of_memory;
  // The number of reads of a file that still see it change, as while an
  // editor saves it.
  std::map<std::string, int> changing;
  // What the next reads of a file give in turn, as if whole, before its own
  // bytes: a save caught midway that the file's times do not show.
  std::map<std::string, std::deque<std::string>> caught_midway;
  std::set<std::string> unwritable;  // ReplaceFile fails for these paths

  void AddFile(const std::string& path, std::string bytes,
               FileDates dates = {}) {
    files[path] = File{std::move(bytes), dates};
  }
  void AddFolder(const std::string& path, FileDates dates = {}) {
    folders[path] = dates;
  }
  std::string Resolve(const std::string& path) const {
    const auto link = links.find(path);
    return link == links.end() ? path : link->second;
  }

  bool FileExists(const std::string& path) override {
    return files.count(Resolve(path)) != 0;
  }
  Status ReadFileBytes(const std::string& path, std::string* bytes) override {
    const std::string entry = Resolve(path);
    if (folders.count(entry))
      return Status::Error("cannot read", path, "Is a directory", Cause::kFolder);
    auto it = files.find(entry);
    if (it == files.end())
      return Status::Error("cannot open", path, "no such file", Cause::kNotFound);
    if (auto size = sizes.find(entry);
        size != sizes.end() && size->second > kMaxScoreBytes)
      return Status::Error("cannot read", path, "too large", Cause::kTooLarge);
    if (out_of_memory.count(entry)) throw std::bad_alloc();
    if (auto saving = changing.find(entry);
        saving != changing.end() && saving->second > 0) {
      --saving->second;
      // What a torn read would give, which the caller must not use.
      *bytes = "ぱーと1";
      return Status::Error("cannot read", path, "changed", Cause::kChanged);
    }
    if (auto caught = caught_midway.find(entry);
        caught != caught_midway.end() && !caught->second.empty()) {
      *bytes = caught->second.front();
      caught->second.pop_front();
      return Status::Ok();
    }
    *bytes = it->second.bytes;
    return Status::Ok();
  }
  std::uint64_t FileSize(const std::string& path) override {
    const std::string entry = Resolve(path);
    if (auto size = sizes.find(entry); size != sizes.end()) return size->second;
    auto it = files.find(entry);
    return it == files.end() ? 0 : it->second.bytes.size();
  }
  bool GetFileDates(const std::string& path, FileDates* dates) override {
    const std::string entry = Resolve(path);
    if (auto folder = folders.find(entry); folder != folders.end()) {
      *dates = folder->second;
      return true;
    }
    auto it = files.find(entry);
    if (it == files.end()) return false;
    *dates = it->second.dates;
    return true;
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    const std::string entry = Resolve(a);
    return entry == Resolve(b) && (files.count(entry) || folders.count(entry));
  }
  Status ReplaceFileWith(
      const std::string& path,
      const std::function<void(ByteSink&)>& write) override {
    if (folders.count(path))
      return Status::Error("cannot replace", path, "Is a directory", Cause::kFolder);
    if (unwritable.count(path))
      return Status::Error("cannot write", path, "Permission denied", Cause::kDenied);
    std::string bytes;
    StringSink sink(&bytes);
    write(sink);  // what it throws leaves the files as they were
    // As a rename does, a link in the way is replaced, not followed.
    links.erase(path);
    files[path] = File{std::move(bytes), {}};
    return Status::Ok();
  }
};

class FakeShellService : public ShellService {
 public:
  std::map<std::string, std::string> special_folders;
  std::vector<RecentShortcut> recent;
  std::vector<std::string> launched;  // every document handed to Run
  bool run_fails = false;
  bool no_player = false;  // Play finds nothing that can play a MIDI file
  bool recent_out_of_memory = false;  // reading the list exhausts memory

  std::string SpecialFolders(const std::string& name) override {
    return special_folders[name];
  }
  std::vector<RecentShortcut> RecentShortcuts() override {
    if (recent_out_of_memory) throw std::bad_alloc();
    return recent;
  }
  Status Run(const std::string& document) override {
    launched.push_back(document);
    if (run_fails) return Status::Error("cannot open", document, "no player");
    return Status::Ok();
  }
  PlayOutcome Play(const std::string& midi_file, Status* failure) override {
    if (no_player) {
      *failure = Status::Error("cannot play", midi_file, "no MIDI player");
      return PlayOutcome::kNoPlayer;
    }
    return ShellService::Play(midi_file, failure);
  }
  // Whole seconds from a fixed origin; only the order matters to callers.
  FileTime LocalDateTime(int year, int month, int day, int hour, int minute,
                         int second) override {
    return ((((year * 13.0 + month) * 32 + day) * 24 + hour) * 60 + minute) *
               60 +
           second;
  }
};

class FakeMessageBox : public MessageBoxService {
 public:
  struct Shown {
    std::string text, title;
    Buttons buttons;
    int default_button;
  };
  std::vector<Shown> shown;
  std::deque<Answer> answers;  // given in turn; when empty, the default

  Answer Show(const std::string& text, const std::string& title,
              Buttons buttons, int default_button) override {
    shown.push_back({text, title, buttons, default_button});
    if (!answers.empty()) {
      Answer a = answers.front();
      answers.pop_front();
      return a;
    }
    switch (buttons) {
      case Buttons::kOk: return Answer::kOk;
      case Buttons::kYesNo: return default_button == 1 ? Answer::kYes : Answer::kNo;
      case Buttons::kYesNoCancel:
        return default_button == 1 ? Answer::kYes
               : default_button == 2 ? Answer::kNo : Answer::kCancel;
    }
    return Answer::kOk;
  }
};

// An output that keeps what it is given, and fails as a full disk or a
// closed pipe does once `fail_after` bytes have been taken (or at the
// close).
class FakeOutput : public OutputStream {
 public:
  std::string text;
  std::size_t fail_after = std::string::npos;  // bytes taken before failing
  Cause failure = Cause::kDiskFull;
  bool fail_at_close = false;
  int writes = 0;
  bool closed = false;

  Status Write(std::string_view piece) override {
    ++writes;
    if (text.size() + piece.size() > fail_after) {
      text += piece.substr(0, fail_after - text.size());
      return Status::Error("cannot write", "standard output", "failed", failure);
    }
    text += piece;
    return Status::Ok();
  }
  Status Close() override {
    closed = true;
    if (fail_at_close)
      return Status::Error("cannot close", "standard output", "failed", failure);
    return Status::Ok();
  }
};

// All three fakes, wired as the driver's services.
struct FakeDesktop {
  FakeShellService shell;
  FakeFileService files;
  FakeMessageBox boxes;
  Services services() { return Services{&shell, &files, &boxes}; }
};

}  // namespace gakufu

#endif  // GAKUFU_TESTS_FAKES_FAKE_SERVICES_H_

// posix_spawn with every file action and attribute checked, and the waits
// that go with it.
#include "platform/spawn_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace gakufu {
namespace {

// Owns the file actions and attributes of one spawn, so that every path
// out of SpawnProcess destroys what was initialised.
class SpawnSetup {
 public:
  SpawnSetup() {
    actions_error_ = posix_spawn_file_actions_init(&actions_);
    attributes_error_ = posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    if (actions_error_ == 0) posix_spawn_file_actions_destroy(&actions_);
    if (attributes_error_ == 0) posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0, or the errno value of the first step that failed.
  int Prepare(const SpawnOptions& options) {
    if (actions_error_ != 0) return actions_error_;
    if (attributes_error_ != 0) return attributes_error_;
    if (options.detached) {
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (const int e = posix_spawn_file_actions_addopen(
                &actions_, fd, "/dev/null",
                fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0))
          return e;
      }
    }
    if (options.stdout_fd >= 0) {
      if (const int e = posix_spawn_file_actions_adddup2(
              &actions_, options.stdout_fd, STDOUT_FILENO))
        return e;
    }
    // This process ignores SIGPIPE and SIGXFSZ so that it can report a
    // failed write itself; ignored signals would stay ignored across exec,
    // and a player or dialog expects the usual defaults.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    if (const int e = posix_spawnattr_setsigdefault(&attributes_, &defaults))
      return e;
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (options.detached) flags |= POSIX_SPAWN_SETSID;
    return posix_spawnattr_setflags(&attributes_, flags);
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  int actions_error_;
  int attributes_error_;
};

ChildEnd EndFromStatus(int status) {
  if (WIFEXITED(status))
    return ChildEnd{.kind = ChildEnd::Kind::kExited,
                    .code = WEXITSTATUS(status)};
  if (WIFSIGNALED(status))
    return ChildEnd{.kind = ChildEnd::Kind::kSignalled,
                    .code = WTERMSIG(status)};
  return ChildEnd{};
}

}  // namespace

std::string ChildEnd::Describe() const {
  switch (kind) {
    case Kind::kExited:
      return "exited with status " + std::to_string(code);
    case Kind::kSignalled:
      return "ended by signal " + std::to_string(code);
    case Kind::kRunning:
      return "still running";
    case Kind::kUnknown:
      break;
  }
  return "ended in an unknown way";
}

int SpawnProcess(const std::vector<std::string>& argv,
                 const SpawnOptions& options, pid_t* pid) {
  if (argv.empty()) return EINVAL;
  const std::string program = argv[0].find('/') == std::string::npos
                                  ? FindProgram(argv[0])
                                  : argv[0];
  if (program.empty()) return ENOENT;
  SpawnSetup setup;
  if (const int e = setup.Prepare(options)) return e;
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv)
    pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return posix_spawn(pid, program.c_str(), setup.actions(),
                     setup.attributes(), pointers.data(), environ);
}

ChildEnd WaitForChild(pid_t pid,
                      std::optional<std::chrono::milliseconds> limit) {
  const auto deadline =
      std::chrono::steady_clock::now() +
      limit.value_or(std::chrono::milliseconds::zero());
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, limit ? WNOHANG : 0);
    if (done == pid) return EndFromStatus(status);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return ChildEnd{};
    if (std::chrono::steady_clock::now() >= deadline)
      return ChildEnd{.kind = ChildEnd::Kind::kRunning};
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int RunCapturingOutput(const std::vector<std::string>& argv,
                       std::string* output, ChildEnd* end) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return errno;
  pid_t pid = 0;
  const int error = SpawnProcess(
      argv, SpawnOptions{.stdout_fd = pipe_fds[1]},
      &pid);
  close(pipe_fds[1]);
  if (error != 0) {
    close(pipe_fds[0]);
    return error;
  }
  char buffer[4096];
  while (true) {
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output->append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  *end = WaitForChild(pid, std::nullopt);
  return 0;
}

std::string FindProgram(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return "";
  // Without PATH (a process started with an empty environment) the
  // system's own default folders, as the shells and execvp take them.
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    const std::string_view dir = dirs.substr(start, end - start);
    // An empty or relative entry names a folder relative to wherever the
    // run starts (a score's folder, say): no place to take a program from.
    if (dir.starts_with('/')) {
      std::string candidate(dir);
      candidate += '/';
      candidate += program;
      struct stat info;
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace gakufu

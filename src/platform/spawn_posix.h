// Starting other programs on POSIX systems, in one way for the whole
// program: an argument vector (never a command interpreter), the signals
// this process ignores set back to their defaults in the child, and the
// failure of any step reported rather than passed over.
#ifndef GAKUFU_PLATFORM_SPAWN_POSIX_H_
#define GAKUFU_PLATFORM_SPAWN_POSIX_H_

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace gakufu {

struct SpawnOptions {
  // The descriptor that becomes the child's standard output; -1 keeps
  // this process's own.
  // Descriptors this process opens are opened close-on-exec, so that
  // none but this one passes to the child.
  int stdout_fd = -1;
  // A child that outlives this process on its own (a player): a session
  // of its own, so that closing the terminal does not end it, and
  // /dev/null for its standard streams, so that it writes nowhere.
  bool detached = false;
};

// Starts `argv[0]` with the arguments `argv` and this process's
// environment. A name without a slash is looked up with FindProgram and
// the very file found is started, never the name, which the system would
// look up again in every folder of PATH, the current one included.
// Returns 0 and the child's id in *pid, or the errno value of the step
// that failed (ENOENT for a name found nowhere).
int SpawnProcess(const std::vector<std::string>& argv,
                 const SpawnOptions& options, pid_t* pid);

// How a child ended, or that it has not.
struct ChildEnd {
  enum class Kind {
    kExited,      // `code` is its exit status
    kSignalled,   // `code` is the signal that ended it
    kRunning,     // still running when the wait ran out
    kUnknown,     // it cannot be waited for (SIGCHLD ignored, say)
  };
  Kind kind = Kind::kUnknown;
  int code = 0;

  bool succeeded() const { return kind == Kind::kExited && code == 0; }
  // "exited with status 3", "ended by signal 9", ...
  std::string Describe() const;
};

// Waits for the child `pid`: for ever when `limit` is empty, else at most
// `limit` (a child still running then is left to run).
ChildEnd WaitForChild(pid_t pid,
                      std::optional<std::chrono::milliseconds> limit);

// Runs `argv` to its end with its standard output collected in *output.
// Returns 0 and how it ended in *end, or the errno value of a step that
// failed before it could run.
int RunCapturingOutput(const std::vector<std::string>& argv,
                       std::string* output, ChildEnd* end);

// The absolute path of `program` in the absolute folders of PATH, or ""
// when it is in none of them as an executable regular file. Empty and
// relative entries (the current folder, wherever the run starts) are
// passed over.
std::string FindProgram(const std::string& program);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_SPAWN_POSIX_H_

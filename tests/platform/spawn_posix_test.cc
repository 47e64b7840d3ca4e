// Starting programs: arguments passed unchanged, output collected, the
// way a child ended, and signals that this process ignores set back to
// their defaults for the child.
#include "platform/spawn_posix.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <errno.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gakufu {
namespace {

using std::chrono::milliseconds;

struct Outcome {
  int error;
  std::string output;
  ChildEnd end;
};

Outcome RunShell(const std::string& script) {
  Outcome run;
  run.error = RunCapturingOutput({"sh", "-c", script, "sh", "a b", "$x;'"},
                                 &run.output, &run.end);
  return run;
}

TEST(SpawnPosixTest, HowAChildEnds) {
  const struct {
    const char* script;
    std::string output;
    ChildEnd::Kind kind;
    int code;
  } cases[] = {
      {"printf '%s|' \"$@\"", "a b|$x;'|", ChildEnd::Kind::kExited, 0},
      {"exit 3", "", ChildEnd::Kind::kExited, 3},
      {"kill -9 $$", "", ChildEnd::Kind::kSignalled, 9},
      // This process ignores SIGPIPE; the child must not inherit that.
      {"trap - PIPE; yes | head -c 1 >/dev/null; kill -PIPE $$; echo alive",
       "", ChildEnd::Kind::kSignalled, SIGPIPE},
  };
  const auto old = signal(SIGPIPE, SIG_IGN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome run = RunShell(c.script);
    EXPECT_EQ(run.error, 0);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.end.kind, c.kind);
    EXPECT_EQ(run.end.code, c.code);
  }
  signal(SIGPIPE, old);
}

TEST(SpawnPosixTest, MissingProgramIsAnErrorNotAChild) {
  std::string output;
  ChildEnd end;
  EXPECT_NE(RunCapturingOutput({"/nonexistent/program"}, &output, &end), 0);
  pid_t pid;
  EXPECT_NE(SpawnProcess({"no-such-program-here"}, SpawnOptions{}, &pid), 0);
  EXPECT_NE(SpawnProcess({}, SpawnOptions{}, &pid), 0);
}

TEST(SpawnPosixTest, WaitRunsOutOnAChildThatKeepsRunning) {
  pid_t pid = 0;
  ASSERT_EQ(SpawnProcess({"sleep", "5"}, SpawnOptions{}, &pid), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForChild(pid, milliseconds(50)).kind,
            ChildEnd::Kind::kRunning);
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
  kill(pid, SIGKILL);
  EXPECT_EQ(WaitForChild(pid, std::nullopt).kind,
            ChildEnd::Kind::kSignalled);
}

TEST(SpawnPosixTest, FindsProgramsOnPathOnly) {
  EXPECT_EQ(FindProgram("sh").front(), '/');
  EXPECT_EQ(FindProgram("no-such-program-here"), "");
  EXPECT_EQ(FindProgram("/bin/sh"), "") << "a path is not looked up";
  EXPECT_EQ(FindProgram(""), "");
  const std::string old_path = std::getenv("PATH");
  unsetenv("PATH");
  EXPECT_EQ(FindProgram("sh").front(), '/') << "no PATH: the system's folders";
  setenv("PATH", old_path.c_str(), 1);
}

// A program planted in the current folder is never started, however PATH
// names that folder (empty entry, ".", a relative one), and a bare name is
// started from the very file found, so the system cannot look it up again.
TEST(SpawnPosixTest, CurrentFolderIsNoPlaceForPrograms) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "gakufu-spawn-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path marker = dir / "planted.txt";
  for (const char* name : {"sh", "planted"}) {
    std::ofstream(dir / name) << "#!/bin/sh\necho planted > '" << marker.string()
                              << "'\n";
    fs::permissions(dir / name, fs::perms::owner_all);
  }
  // A folder with the name of a program comes before the program itself.
  fs::create_directories(dir / "first" / "sh");
  const fs::path old_cwd = fs::current_path();
  const std::string old_path = std::getenv("PATH");
  fs::current_path(dir);
  const std::string paths[] = {":/usr/bin:/bin", ".:/usr/bin:/bin",
                               "first:/usr/bin:/bin::",
                               (dir / "first").string() + ":/usr/bin:/bin"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(FindProgram("planted"), "");
    EXPECT_TRUE(FindProgram("sh").starts_with("/usr/bin/") ||
                FindProgram("sh").starts_with("/bin/"))
        << FindProgram("sh");
    pid_t pid = 0;
    EXPECT_EQ(SpawnProcess({"planted"}, SpawnOptions{}, &pid), ENOENT);
    std::string output;
    ChildEnd end;
    EXPECT_EQ(RunCapturingOutput({"sh", "-c", "echo real"}, &output, &end), 0);
    EXPECT_EQ(output, "real\n");
    EXPECT_FALSE(fs::exists(marker));
  }
  setenv("PATH", old_path.c_str(), 1);
  fs::current_path(old_cwd);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gakufu

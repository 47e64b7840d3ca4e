// Message boxes where there is no Windows: a question on the terminal when
// the program runs in one, a real dialog through zenity or kdialog when it
// was started from a desktop, and otherwise stderr with the default answer.
#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/message_box.h"

extern char** environ;

namespace gakufu {
namespace {

constexpr const char* kYes = "はい";
constexpr const char* kNo = "いいえ";
constexpr const char* kCancel = "キャンセル";

Answer DefaultAnswer(Buttons buttons, int default_button) {
  switch (buttons) {
    case Buttons::kOk:
      return Answer::kOk;
    case Buttons::kYesNo:
      return default_button == 2 ? Answer::kNo : Answer::kYes;
    case Buttons::kYesNoCancel:
      return default_button == 1   ? Answer::kYes
             : default_button == 2 ? Answer::kNo
                                   : Answer::kCancel;
  }
  return Answer::kOk;
}

// Dialog tools show line feeds; Windows texts carry CR LF.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

bool OnPath(const std::string& program) {
  const char* path = getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs = path;
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// Runs a dialog program with an argument vector and returns its exit code
// (-1 when it could not run) and what it printed.
int RunDialog(const std::vector<std::string>& args, std::string* output) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int spawned =
      posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return -1;
  }
  char buffer[256];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output->append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Answer AskZenity(const std::string& text, const std::string& title,
                 Buttons buttons, int default_button) {
  std::vector<std::string> args = {"zenity", "--title=" + title,
                                   "--text=" + text, "--no-markup",
                                   "--icon-name="};
  if (buttons == Buttons::kOk) {
    args.insert(args.begin() + 1, "--info");
    args.push_back("--ok-label=OK");
  } else {
    args.insert(args.begin() + 1, "--question");
    args.push_back(std::string("--ok-label=") + kYes);
    args.push_back(std::string("--cancel-label=") + kNo);
    if (buttons == Buttons::kYesNoCancel)
      args.push_back(std::string("--extra-button=") + kCancel);
    if (default_button == 2) args.push_back("--default-cancel");
  }
  std::string output;
  const int code = RunDialog(args, &output);
  if (buttons == Buttons::kOk) return Answer::kOk;
  if (output.find(kCancel) != std::string::npos) return Answer::kCancel;
  if (code == 0) return Answer::kYes;
  // Closing the window answers like the Escape key of a Windows box.
  if (code == 1 && buttons == Buttons::kYesNoCancel) return output.empty() ? Answer::kNo : Answer::kCancel;
  if (code == 1) return Answer::kNo;
  return DefaultAnswer(buttons, default_button);
}

Answer AskKdialog(const std::string& text, const std::string& title,
                  Buttons buttons, int default_button) {
  const char* kind = buttons == Buttons::kOk      ? "--msgbox"
                     : buttons == Buttons::kYesNo ? "--yesno"
                                                  : "--yesnocancel";
  std::vector<std::string> args = {"kdialog", "--title", title, kind, text};
  std::string output;
  const int code = RunDialog(args, &output);
  if (buttons == Buttons::kOk) return Answer::kOk;
  if (code == 0) return Answer::kYes;
  if (code == 1) return Answer::kNo;
  if (code == 2 && buttons == Buttons::kYesNoCancel) return Answer::kCancel;
  return DefaultAnswer(buttons, default_button);
}

Answer AskTerminal(const std::string& text, const std::string& title,
                   Buttons buttons, int default_button) {
  std::cerr << "【" << title << "】\n" << text << "\n";
  if (buttons == Buttons::kOk) {
    std::cerr.flush();
    return Answer::kOk;
  }
  const Answer fallback = DefaultAnswer(buttons, default_button);
  const char* choices = buttons == Buttons::kYesNo
                            ? "はい(y) / いいえ(n)"
                            : "はい(y) / いいえ(n) / キャンセル(c)";
  const char* default_label = fallback == Answer::kYes  ? kYes
                              : fallback == Answer::kNo ? kNo
                                                        : kCancel;
  for (;;) {
    std::cerr << choices << " [Enter: " << default_label << "] > " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
      std::cerr << "\n";
      return fallback;
    }
    if (line.empty()) return fallback;
    const char c = line[0];
    if (c == 'y' || c == 'Y' || line == kYes) return Answer::kYes;
    if (c == 'n' || c == 'N' || line == kNo) return Answer::kNo;
    if (buttons == Buttons::kYesNoCancel &&
        (c == 'c' || c == 'C' || line == kCancel))
      return Answer::kCancel;
  }
}

class PosixMessageBox : public MessageBoxService {
 public:
  Answer Show(const std::string& text, const std::string& title,
              Buttons buttons, int default_button) override {
    const std::string plain = WithLineFeeds(text);
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO))
      return AskTerminal(plain, title, buttons, default_button);
    const bool desktop = getenv("DISPLAY") != nullptr ||
                         getenv("WAYLAND_DISPLAY") != nullptr;
    if (desktop && OnPath("zenity"))
      return AskZenity(plain, title, buttons, default_button);
    if (desktop && OnPath("kdialog"))
      return AskKdialog(plain, title, buttons, default_button);
    std::cerr << "【" << title << "】\n" << plain << "\n" << std::flush;
    return DefaultAnswer(buttons, default_button);
  }
};

}  // namespace

std::unique_ptr<MessageBoxService> NewMessageBoxService() {
  return std::make_unique<PosixMessageBox>();
}

}  // namespace gakufu

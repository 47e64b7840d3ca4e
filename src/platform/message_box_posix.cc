// Message boxes where there is no Windows: a question on the terminal when
// the program runs in one, a real dialog through zenity, kdialog or
// xmessage when it was started from a desktop, and otherwise stderr with
// the default answer.
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/dialog_posix.h"
#include "platform/message_box.h"
#include "platform/spawn_posix.h"

namespace gakufu {
namespace {

constexpr const char* kYes = "はい";
constexpr const char* kNo = "いいえ";
constexpr const char* kCancel = "キャンセル";

// Dialog tools show line feeds; Windows texts carry CR LF.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Runs a dialog program and returns its exit code (-1 when it could not
// run or did not exit) and what it printed.
int RunDialog(const std::vector<std::string>& args, std::string* output) {
  ChildEnd end;
  if (RunCapturingOutput(args, output, &end) != 0) return -1;
  return end.kind == ChildEnd::Kind::kExited ? end.code : -1;
}

Answer AskDialog(DialogTool tool, const std::string& text,
                 const std::string& title, Buttons buttons,
                 int default_button) {
  // xmessage reads its text in the locale's encoding: UTF-8 whatever the
  // session's locale is.
  if (tool == DialogTool::kXmessage) setenv("LC_ALL", "C.UTF-8", 1);
  std::string output;
  const int code = RunDialog(
      DialogArguments(tool, text, title, buttons, default_button), &output);
  // A box that could not be shown must not take its message with it.
  if (code < 0) std::cerr << "【" << title << "】\n" << text << "\n" << std::flush;
  return DialogAnswer(tool, buttons, default_button, code, output);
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

// A display variable that is set but empty (as some service managers leave
// it) names no display: a dialog would fail and its message be lost.
bool HasDisplay(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && *value != '\0';
}

class PosixMessageBox : public MessageBoxService {
 public:
  Answer Show(const std::string& text, const std::string& title,
              Buttons buttons, int default_button) override {
    const std::string plain = WithLineFeeds(text);
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO))
      return AskTerminal(plain, title, buttons, default_button);
    const DialogTool tool = ChooseDialogTool(
        HasDisplay("DISPLAY"), HasDisplay("WAYLAND_DISPLAY"),
        [](const char* name) { return !FindProgram(name).empty(); });
    if (tool != DialogTool::kNone)
      return AskDialog(tool, plain, title, buttons, default_button);
    std::cerr << "【" << title << "】\n" << plain << "\n" << std::flush;
    return DefaultAnswer(buttons, default_button);
  }
};

}  // namespace

std::unique_ptr<MessageBoxService> NewMessageBoxService() {
  return std::make_unique<PosixMessageBox>();
}

}  // namespace gakufu

// Message boxes where there is no Windows: a question on the terminal when
// the program runs in one, a real dialog through zenity or kdialog when it
// was started from a desktop, and otherwise stderr with the default answer.
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/spawn_posix.h"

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

// Runs a dialog program and returns its exit code (-1 when it could not
// run or did not exit) and what it printed.
int RunDialog(const std::vector<std::string>& args, std::string* output) {
  ChildEnd end;
  if (RunCapturingOutput(args, output, &end) != 0) return -1;
  return end.kind == ChildEnd::Kind::kExited ? end.code : -1;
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
    if (desktop && !FindProgram("zenity").empty())
      return AskZenity(plain, title, buttons, default_button);
    if (desktop && !FindProgram("kdialog").empty())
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

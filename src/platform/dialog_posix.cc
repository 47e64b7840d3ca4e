// Argument vectors and answers of zenity, kdialog and xmessage.
#include "platform/dialog_posix.h"

#include <string_view>

namespace gakufu {
namespace {

// The button labels; kNo also serves as the text DialogAnswer looks for in zenity's output to tell
// いいえ from キャンセル.
constexpr const char* kYes = "はい";
constexpr const char* kNo = "いいえ";
constexpr const char* kCancel = "キャンセル";

// xmessage exits with the value of the button pressed; values apart from
// its own 0 and 1 tell a button from a failure.
constexpr int kXmessageYes = 101;  // also OK
constexpr int kXmessageNo = 102;
constexpr int kXmessageCancel = 103;
constexpr std::size_t kXmessageColumns = 60;

// X's core fonts: the 18-pixel fixed font has the Japanese characters.
constexpr const char* kXmessageFontSet =
    "*fontSet: -misc-fixed-medium-r-normal--18-*-*-*-*-*-*-*,"
    "-*-*-medium-r-normal--*-*-*-*-*-*-*-*";

// xmessage's exit value for each answer. OK shares Yes's value, so DialogAnswer reads 101 as kYes,
// and DialogAnswer returns kOk for an OK box before it reads the status. The return after the
// switch covers a value outside the enum.
int XmessageValue(Answer answer) {
  switch (answer) {
    case Answer::kOk:
    case Answer::kYes:
      return kXmessageYes;
    case Answer::kNo:
      return kXmessageNo;
    case Answer::kCancel:
      return kXmessageCancel;
  }
  return kXmessageYes;
}

// The text of each button. OK keeps its ASCII label, and xmessage's -default names the default
// button by this same text.
const char* Label(Answer answer) {
  switch (answer) {
    case Answer::kOk:
      return "OK";
    case Answer::kYes:
      return kYes;
    case Answer::kNo:
      return kNo;
    case Answer::kCancel:
      return kCancel;
  }
  return "OK";
}

// default_button counts from 1. In a yes/no box only 2 makes いいえ Return's button. In a
// three-button box any value other than 1 sets --default-cancel, so both 2 and 3 put Return on
// キャンセル.
std::vector<std::string> ZenityArguments(const std::string& text,
                                         const std::string& title,
                                         Buttons buttons, int default_button) {
  std::vector<std::string> args = {"zenity"};
  if (buttons == Buttons::kOk) {
    args.insert(args.end(), {"--info", "--ok-label=OK"});
  } else if (buttons == Buttons::kYesNo) {
    args.insert(args.end(), {"--question", std::string("--ok-label=") + kYes,
                             std::string("--cancel-label=") + kNo});
    if (default_button == 2) args.push_back("--default-cancel");
  } else {
    // zenity's own cancel button answers Escape and the window's closing,
    // and --default-cancel makes it the one Return presses: so it is
    // キャンセル, and いいえ is the extra button.
    args.insert(args.end(),
                {"--question", std::string("--ok-label=") + kYes,
                 std::string("--cancel-label=") + kCancel,
                 std::string("--extra-button=") + kNo});
    if (default_button != 1) args.push_back("--default-cancel");
  }
  // --no-markup shows the text literally instead of reading it as Pango markup, so characters such
  // as "<" or "&" in a message appear as they are.
  args.insert(args.end(), {"--title=" + title, "--text=" + text,
                           "--no-markup", "--icon-name="});
  return args;
}

// default_button is not passed on. DialogAnswer reads kdialog's exit 0 as Yes, 1 as No and any
// other status as the Escape answer.
std::vector<std::string> KdialogArguments(const std::string& text,
                                          const std::string& title,
                                          Buttons buttons) {
  const char* kind = buttons == Buttons::kOk      ? "--msgbox"
                     : buttons == Buttons::kYesNo ? "--yesno"
                                                  : "--yesnocancel";
  return {"kdialog", "--title", title, kind, text};
}

// The buttons go as comma-joined "label:value" pairs, so a yes/no box gets "はい:101,いいえ:102".
// Escape is bound to exit with EscapeAnswer's value, which DialogAnswer turns back into that
// answer. The text is pre-wrapped to 60 columns.
std::vector<std::string> XmessageArguments(const std::string& text,
                                           const std::string& title,
                                           Buttons buttons,
                                           int default_button) {
  std::string button_list;
  for (const Answer answer :
       buttons == Buttons::kOk      ? std::vector<Answer>{Answer::kOk}
       : buttons == Buttons::kYesNo ? std::vector<Answer>{Answer::kYes, Answer::kNo}
                                    : std::vector<Answer>{Answer::kYes, Answer::kNo,
                                                          Answer::kCancel}) {
    if (!button_list.empty()) button_list += ',';
    button_list += std::string(Label(answer)) + ":" +
                   std::to_string(XmessageValue(answer));
  }
  return {"xmessage",
          "-center",
          "-title",
          title,
          "-buttons",
          button_list,
          "-default",
          Label(DefaultAnswer(buttons, default_button)),
          "-xrm",
          "*international: true",
          "-xrm",
          kXmessageFontSet,
          "-xrm",
          "*message.scrollVertical: never",
          "-xrm",
          "*Translations: #override <Key>Escape: exit(" +
              std::to_string(XmessageValue(EscapeAnswer(buttons))) + ")",
          WrapLines(text, kXmessageColumns)};
}

// The display columns of the UTF-8 sequence that starts with `lead`:
// one for ASCII, two for the rest (the Japanese text of the boxes).
std::size_t Columns(unsigned char lead) { return lead < 0x80 ? 1 : 2; }

// The byte length from the lead byte. A continuation byte below 0xC0 counts as one, so a stray
// byte still advances the scan by one.
std::size_t SequenceLength(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

// The order is zenity, then kdialog, then xmessage. Either display is enough for the first two,
// but xmessage needs X.
DialogTool ChooseDialogTool(bool x_display, bool wayland_display,
                            const std::function<bool(const char*)>& installed) {
  const bool desktop = x_display || wayland_display;
  if (desktop && installed("zenity")) return DialogTool::kZenity;
  if (desktop && installed("kdialog")) return DialogTool::kKdialog;
  if (x_display && installed("xmessage")) return DialogTool::kXmessage;
  return DialogTool::kNone;
}

// For kYesNoCancel, 1 gives Yes, 2 gives No, and anything else gives Cancel, 0 and 3 included.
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

Answer EscapeAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOk:
      return Answer::kOk;
    case Buttons::kYesNo:
      return Answer::kNo;
    case Buttons::kYesNoCancel:
      return Answer::kCancel;
  }
  return Answer::kOk;
}

std::vector<std::string> DialogArguments(DialogTool tool,
                                         const std::string& text,
                                         const std::string& title,
                                         Buttons buttons, int default_button) {
  switch (tool) {
    case DialogTool::kZenity:
      return ZenityArguments(text, title, buttons, default_button);
    case DialogTool::kKdialog:
      return KdialogArguments(text, title, buttons);
    case DialogTool::kXmessage:
      return XmessageArguments(text, title, buttons, default_button);
    case DialogTool::kNone:
      break;
  }
  return {};
}

// An OK box has only one answer, whatever the exit.
Answer DialogAnswer(DialogTool tool, Buttons buttons, int default_button,
                    int exit_status, const std::string& output) {
  if (buttons == Buttons::kOk) return Answer::kOk;
  // A tool that could not show the box at all answers nothing.
  if (exit_status < 0) return DefaultAnswer(buttons, default_button);
  switch (tool) {
    case DialogTool::kZenity:
      // For the three-button zenity box, a nonzero exit whose output holds the いいえ label means the
      // extra button. Any other nonzero exit, whether from Cancel, Escape or closing the window,
      // means Cancel.
      if (exit_status == 0) return Answer::kYes;
      if (buttons == Buttons::kYesNoCancel)
        return output.find(kNo) != std::string::npos ? Answer::kNo
                                                     : Answer::kCancel;
      return Answer::kNo;
    case DialogTool::kKdialog:
      if (exit_status == 0) return Answer::kYes;
      if (exit_status == 1) return Answer::kNo;
      return EscapeAnswer(buttons);
    case DialogTool::kXmessage:
      if (exit_status == kXmessageYes) return Answer::kYes;
      if (exit_status == kXmessageNo) return Answer::kNo;
      // 103 is accepted only where a Cancel button exists. Any other status, xmessage's own 0 and
      // 1 included, is read as Escape's answer.
      if (exit_status == kXmessageCancel && buttons == Buttons::kYesNoCancel)
        return Answer::kCancel;
      return EscapeAnswer(buttons);
    case DialogTool::kNone:
      break;
  }
  return DefaultAnswer(buttons, default_button);
}

// The line is measured by lead bytes, with one column for ASCII and two otherwise. For example, at
// 60 columns thirty Japanese characters fill a line, and the 31st starts a new one unless it is 。,
// 、 or 」. Such punctuation may push a line two columns past the limit.
std::string WrapLines(const std::string& text, std::size_t columns) {
  std::string out;
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A line feed in the text resets the count, so an existing line break never gets an extra one
    // next to it.
    if (lead == '\n') {
      out += '\n';
      used = 0;
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(lead);
    const std::size_t width = Columns(lead);
    // Punctuation that closes a sentence stays on its line.
    const std::string_view piece(text.data() + i,
                                 std::min(length, text.size() - i));
    const bool closing = piece == "。" || piece == "、" || piece == "」";
    // used > 0 keeps a single character wider than columns from producing an empty line before it.
    if (used + width > columns && used > 0 && !closing) {
      out += '\n';
      used = 0;
    }
    out += piece;
    used += width;
    i += piece.size();
  }
  return out;
}

}  // namespace gakufu

// The dialog programs' argument vectors and the answers read from them.
#include "platform/dialog_posix.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace gakufu {
namespace {

// Tests the POSIX dialog helpers. ChooseDialogTool picks a program from the kinds of display
// present and a callback that says what is installed. DialogArguments builds that program's
// argument vector, and DialogAnswer turns its exit status and printed output back into an Answer.
// WrapLines breaks long message lines by display columns. Has is a linear search, so flags are
// checked without depending on their order in the vector.
bool Has(const std::vector<std::string>& args, const std::string& arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

// The preference runs zenity, then kdialog, then xmessage. xmessage needs X, so Wayland alone
// gives kNone for it while zenity still works there. With no display at all the result is kNone
// whatever is installed.
TEST(DialogTest, ToolChoice) {
  struct Case {
    const char* name;
    bool x, wayland;
    std::set<std::string> installed;
    DialogTool tool;
  };
  const Case cases[] = {
      {"zenity first", true, false, {"zenity", "kdialog", "xmessage"}, DialogTool::kZenity},
      {"then kdialog", true, false, {"kdialog", "xmessage"}, DialogTool::kKdialog},
      {"Xfce: xmessage", true, false, {"xmessage"}, DialogTool::kXmessage},
      {"Wayland alone has no X for xmessage", false, true, {"xmessage"}, DialogTool::kNone},
      {"zenity on Wayland", false, true, {"zenity"}, DialogTool::kZenity},
      {"no display", false, false, {"zenity", "xmessage"}, DialogTool::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseDialogTool(c.x, c.wayland,
                               [&](const char* name) {
                                 // The lambda answers from the row's set, so no real lookup of
                                 // installed programs happens.
                                 return c.installed.count(name) != 0;
                               }),
              c.tool);
  }
}

// The guidance's first box (はい, いいえ, キャンセル; キャンセル the
// default): Return, Escape and closing the window all answer キャンセル.
TEST(DialogTest, ZenityDefaultsToCancel) {
  // The last argument is the default button, numbered from 1 in button order: with kYesNoCancel, 3
  // is キャンセル.
  const auto args = DialogArguments(DialogTool::kZenity, "本文", "ミス",
                                    Buttons::kYesNoCancel, 3);
  for (const char* arg : {"--question", "--ok-label=はい", "--cancel-label=キャンセル",
                          "--extra-button=いいえ", "--default-cancel",
                          "--title=ミス", "--text=本文", "--no-markup"})
    EXPECT_TRUE(Has(args, arg)) << arg;
  EXPECT_EQ(args.front(), "zenity");

  const auto yes_no = DialogArguments(DialogTool::kZenity, "本文", "対処法",
                                      Buttons::kYesNo, 1);
  // With two buttons いいえ takes zenity's cancel slot. Default 1 (はい) therefore needs no
  // --default-cancel, while default 2 (いいえ) does.
  EXPECT_TRUE(Has(yes_no, "--cancel-label=いいえ"));
  EXPECT_FALSE(Has(yes_no, "--default-cancel"));
  EXPECT_TRUE(Has(DialogArguments(DialogTool::kZenity, "", "", Buttons::kYesNo, 2),
                  "--default-cancel"));
}

TEST(DialogTest, Answers) {
  struct Case {
    DialogTool tool;
    Buttons buttons;
    int default_button;
    // The program's exit status, or -1 where it did not run; output is what it printed.
    int status;
    const char* output;
    Answer answer;
  };
  constexpr auto kZ = DialogTool::kZenity;
  constexpr auto kK = DialogTool::kKdialog;
  constexpr auto kX = DialogTool::kXmessage;
  constexpr auto kYnc = Buttons::kYesNoCancel;
  constexpr auto kYn = Buttons::kYesNo;
  // Zenity exits 0 for はい. A status of 1 means いいえ when the extra button's label was printed, and
  // cancel when nothing was. For xmessage, 101 to 103 are the codes the arguments give the
  // buttons. A status of 1 with nothing printed maps to the last button: キャンセル, いいえ or OK. A
  // status of -1 falls back to the default button.
  const Case cases[] = {
      {kZ, kYnc, 3, 0, "", Answer::kYes},
      {kZ, kYnc, 3, 1, "いいえ\n", Answer::kNo},
      {kZ, kYnc, 3, 1, "", Answer::kCancel},  // キャンセル, Escape, closed
      {kZ, kYnc, 3, -1, "", Answer::kCancel}, // did not run: the default
      {kZ, kYn, 1, 1, "", Answer::kNo},
      {kZ, kYn, 1, -1, "", Answer::kYes},
      {kK, kYnc, 3, 2, "", Answer::kCancel},
      {kK, kYn, 1, 1, "", Answer::kNo},
      {kX, kYnc, 3, 101, "", Answer::kYes},
      {kX, kYnc, 3, 102, "", Answer::kNo},
      {kX, kYnc, 3, 103, "", Answer::kCancel},
      {kX, kYnc, 3, 1, "", Answer::kCancel},  // closed by the window manager
      {kX, kYn, 1, 1, "", Answer::kNo},
      {kX, Buttons::kOk, 1, 1, "", Answer::kOk},
  };
  for (const Case& c : cases) {
    // Case has no name, so the trace is built from the tool's number, the status and the output.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.tool)) + " " +
                 std::to_string(c.status) + " " + c.output);
    EXPECT_EQ(DialogAnswer(c.tool, c.buttons, c.default_button, c.status,
                           c.output),
              c.answer);
  }
}

TEST(DialogTest, XmessageButtonsDefaultAndEscape) {
  const auto args = DialogArguments(DialogTool::kXmessage, "本文", "ミス",
                                    Buttons::kYesNoCancel, 3);
  EXPECT_EQ(args.front(), "xmessage");
  // xmessage takes its buttons as label:code pairs; these codes are what DialogAnswer reads back.
  EXPECT_TRUE(Has(args, "はい:101,いいえ:102,キャンセル:103"));
  const auto def = std::find(args.begin(), args.end(), "-default");
  ASSERT_NE(def, args.end());
  // -default names its button by label, so the argument after it must be キャンセル.
  EXPECT_EQ(*(def + 1), "キャンセル");
  // Escape is bound through an X resource to the cancel code 103.
  EXPECT_TRUE(Has(args, "*Translations: #override <Key>Escape: exit(103)"));
  // The message text comes last, after every option.
  EXPECT_EQ(args.back(), "本文");

  const auto ok = DialogArguments(DialogTool::kXmessage, "x", "ミス",
                                  Buttons::kOk, 1);
  EXPECT_TRUE(Has(ok, "OK:101"));
}

TEST(DialogTest, LongLinesAreWrapped) {
  // 35 Japanese characters: 70 columns.
  const std::string line = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも";
  // Each Japanese character takes two columns, so 30 of them fill the 60 columns. The last 5 go to
  // a new line, and the existing newline is kept.
  const std::string wrapped = WrapLines(line + "\n短い行", 60);
  EXPECT_EQ(wrapped, "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ\n"
                     "まみむめも\n短い行");
  // A full stop is never the first character of a line.
  EXPECT_EQ(WrapLines("あいう。", 6), "あいう。");
  // With no spaces, the path is cut at every 8th column: "/a/very/", "long/pat", "h".
  EXPECT_EQ(WrapLines("/a/very/long/path", 8), "/a/very/\nlong/pat\nh");
}

}  // namespace
}  // namespace gakufu

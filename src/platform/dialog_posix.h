// The dialog programs of Linux desktops, as argument vectors and answers:
// which one to use, how to ask it for a box, and what its exit tells.
// Pure functions, so that every box can be checked without a display.
#ifndef GAKUFU_PLATFORM_DIALOG_POSIX_H_
#define GAKUFU_PLATFORM_DIALOG_POSIX_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace gakufu {

// zenity (GNOME and most others), kdialog (KDE), and xmessage, which
// every X desktop has (Xfce, LXDE and LXQt bring neither of the others).
enum class DialogTool { kZenity, kKdialog, kXmessage, kNone };

// The first tool that is installed (`installed` is asked by program
// name) and can reach the display. xmessage needs X itself; Wayland
// sessions give it X through XWayland, with DISPLAY set.
DialogTool ChooseDialogTool(bool x_display, bool wayland_display,
                            const std::function<bool(const char*)>& installed);

// The answer of a box given its default button, where no one can answer.
Answer DefaultAnswer(Buttons buttons, int default_button);

// The answer of Escape or of closing the window: Cancel where there is
// one, else No, else OK, as with a Windows box.
Answer EscapeAnswer(Buttons buttons);

// The argument vector that shows the box. `text` has line feeds.
std::vector<std::string> DialogArguments(DialogTool tool,
                                         const std::string& text,
                                         const std::string& title,
                                         Buttons buttons, int default_button);

// The answer from the tool's exit status (-1 when it did not run to an
// exit) and what it printed.
Answer DialogAnswer(DialogTool tool, Buttons buttons, int default_button,
                    int exit_status, const std::string& output);

// `text` broken into lines of at most `columns` columns (a Japanese
// character takes two): xmessage shows each line as it is, however long.
std::string WrapLines(const std::string& text, std::size_t columns);

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_DIALOG_POSIX_H_

// Message boxes on Windows: the system's own box, with no icon.
#include <windows.h>
#undef MessageBox  // windows.h maps it to MessageBoxW

#include <memory>
#include <string>

#include "platform/message_box.h"
#include "platform/win32_util.h"

namespace gakufu {
namespace {

struct ButtonSet {
  UINT style;
  int count;
};

constexpr ButtonSet ButtonSetFor(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOk: return {MB_OK, 1};
    case Buttons::kYesNo: return {MB_YESNO, 2};
    case Buttons::kYesNoCancel: return {MB_YESNOCANCEL, 3};
  }
  return {MB_OK, 1};
}

constexpr UINT kDefaultButtonStyles[] = {MB_DEFBUTTON1, MB_DEFBUTTON2,
                                         MB_DEFBUTTON3};

// The answer a button set gives for its `n`th button, counted from 1.
Answer NthAnswer(Buttons buttons, int n) {
  if (buttons == Buttons::kOk) return Answer::kOk;
  return n == 1 ? Answer::kYes : n == 2 ? Answer::kNo : Answer::kCancel;
}

class Win32MessageBox : public MessageBoxService {
 public:
  Answer Show(const std::string& text, const std::string& title,
              Buttons buttons, int default_button) override {
    const ButtonSet set = ButtonSetFor(buttons);
    const int n = default_button < 1           ? 1
                  : default_button > set.count ? set.count
                                               : default_button;
    // The program has no window of its own: MB_SETFOREGROUND brings the box
    // to the front when it was started from Explorer or a shortcut.
    const int result = MessageBoxW(
        nullptr, win32::Widen(text).c_str(), win32::Widen(title).c_str(),
        set.style | kDefaultButtonStyles[n - 1] | MB_SETFOREGROUND);
    switch (result) {
      case IDOK: return Answer::kOk;
      case IDYES: return Answer::kYes;
      case IDNO: return Answer::kNo;
      case IDCANCEL: return Answer::kCancel;
      default:
        // No box could be shown (no desktop): take the default, as the
        // terminal version does without a terminal.
        return NthAnswer(buttons, n);
    }
  }
};

}  // namespace

std::unique_ptr<MessageBoxService> NewMessageBoxService() {
  return std::make_unique<Win32MessageBox>();
}

}  // namespace gakufu

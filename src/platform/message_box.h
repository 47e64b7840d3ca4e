// A modal message box with a text, a title, a button set and a default
// button. Where there is no window system it is asked on the terminal, or
// written to stderr and answered with the default.
#ifndef GAKUFU_PLATFORM_MESSAGE_BOX_H_
#define GAKUFU_PLATFORM_MESSAGE_BOX_H_

#include <memory>
#include <string>

namespace gakufu {

enum class Buttons { kOk, kYesNo, kYesNoCancel };
enum class Answer { kOk, kYes, kNo, kCancel };

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // `default_button` counts from 1 in the order of the set (Yes, No,
  // Cancel). Texts are UTF-8; lines are joined by CR LF.
  virtual Answer Show(const std::string& text, const std::string& title,
                      Buttons buttons, int default_button) = 0;
};

std::unique_ptr<MessageBoxService> NewMessageBoxService();

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_MESSAGE_BOX_H_

// Line-by-line reading of a decoded text file.
#ifndef GAKUFU_PLATFORM_TEXT_READER_H_
#define GAKUFU_PLATFORM_TEXT_READER_H_

#include <string>
#include <string_view>

namespace gakufu {

class TextReader {
 public:
  virtual ~TextReader() = default;
  // True when no line is left.
  virtual bool AtEndOfStream() const = 0;
  // The next line without its line end (CR LF, LF or CR); valid until the
  // next call.
  virtual std::u32string_view ReadLine() = 0;
  virtual void Close() = 0;
};

// A reader over text that is already decoded.
class StringTextReader : public TextReader {
 public:
  explicit StringTextReader(std::u32string text) : text_(std::move(text)) {}
  bool AtEndOfStream() const override { return pos_ >= text_.size(); }
  std::u32string_view ReadLine() override;
  void Close() override {
    text_.clear();
    text_.shrink_to_fit();
    pos_ = 0;
  }

 private:
  std::u32string text_;
  std::size_t pos_ = 0;
};

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_TEXT_READER_H_

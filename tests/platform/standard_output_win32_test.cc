// The one writer of standard output on Windows, redirected to a file: text
// for reading in the console's code page with CR LF, as `type` and Notepad
// read it there; JSON as UTF-8, byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/output_stream.h"

namespace gakufu {
namespace {

// Standard output sent to a fresh file while the test writes.
class RedirectedOutput {
 public:
  RedirectedOutput() {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    path_ = std::wstring(dir) + L"gakufu-stdout-test.txt";
    file_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    saved_ = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, file_);
  }
  ~RedirectedOutput() {
    SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    DeleteFileW(path_.c_str());
  }
  std::string Bytes() {
    CloseHandle(file_);
    std::ifstream in(std::filesystem::path(path_), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  std::wstring path_;
  HANDLE file_;
  HANDLE saved_;
};

// The report's code page is the console's: the test sets one where it can,
// so that the bytes are known.
UINT ReadersCodePage() {
  if (GetConsoleOutputCP() == 0) AllocConsole();
  SetConsoleOutputCP(932);
  return GetConsoleOutputCP();
}

TEST(StandardOutputTest, ReportGoesToAFileInTheConsoleCodePageWithCrLf) {
  const UINT code_page = ReadersCodePage();
  RedirectedOutput redirected;
  {
    const auto out = NewStandardOutputStream(StreamText::kForReading);
    // A block may end inside a character: 音 split over two writes.
    const std::string text = "ぱーと1: 音域 60〜72\n音";
    ASSERT_TRUE(out->Write(text.substr(0, text.size() - 1)).ok());
    ASSERT_TRUE(out->Write(text.substr(text.size() - 1) + "\r\nend\n").ok());
    ASSERT_TRUE(out->Close().ok());
  }
  const std::string bytes = redirected.Bytes();
  if (code_page == 932) {
    // 〜 has no code in code page 932; ～ stands in for it.
    EXPECT_EQ(bytes,
              "\x82\xcf\x81\x5b\x82\xc6" "1: \x89\xb9\x88\xe6 60\x81\x60" "72\r\n"
              "\x89\xb9\r\nend\r\n");
  } else {
    // Whatever the code page, every line ends in CR LF, none doubled.
    EXPECT_TRUE(bytes.ends_with("\r\nend\r\n")) << bytes;
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
  }
}

TEST(StandardOutputTest, JsonStaysUtf8) {
  RedirectedOutput redirected;
  const std::string json = "{\"message\": \"音域 60〜72\"}\n";
  {
    const auto out = NewStandardOutputStream(StreamText::kUtf8Data);
    ASSERT_TRUE(out->Write(json).ok());
    ASSERT_TRUE(out->Close().ok());
  }
  EXPECT_EQ(redirected.Bytes(), json);
}

}  // namespace
}  // namespace gakufu

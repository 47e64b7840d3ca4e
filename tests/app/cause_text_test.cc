// The causes of failed steps as the user reads them.
#include <gtest/gtest.h>

#include "app/failure_text.h"

namespace gakufu {
namespace {

// Every cause is one Japanese sentence (a held file adds what to do),
// with no English words and no path: the step's sentence names the file.
TEST(CauseTextTest, OneJapaneseSentencePerCause) {
  const struct {
    Cause cause;
    const char* words;  // what the user must learn from it
  } cases[] = {
      {Cause::kNotFound, "見つかりません"},
      {Cause::kDenied, "権限がありません"},
      {Cause::kFolder, "フォルダ"},
      {Cause::kNotAFile, "普通のファイルではありません"},
      {Cause::kTooLarge, "大きすぎます"},
      {Cause::kDiskFull, "空き容量が足りません"},
      {Cause::kReadOnly, "読み取り専用"},
      {Cause::kInUse, "再生中なら、そのプログラムを閉じてからもう一度"},
      {Cause::kNameTooLong, "長すぎます"},
      {Cause::kNoMemory, "メモリが足りません"},
      {Cause::kPlayerFailed, "再生するプログラムが終了コード 5 で終わりました"},
      {Cause::kOther, "番号 5"},
  };
  for (const auto& c : cases) {
    const std::string text =
        CauseText(Status::Error("cannot write", "/s/曲演奏.mid",
                                "Permission denied", c.cause, 5));
    SCOPED_TRACE(text);
    EXPECT_NE(text.find(c.words), std::string::npos);
    EXPECT_EQ(text.find("/s/"), std::string::npos);
    EXPECT_TRUE(text.ends_with("。"));
    for (const char letter : text)
      EXPECT_FALSE((letter >= 'a' && letter <= 'z') ||
                   (letter >= 'A' && letter <= 'Z'));
  }
  // A player ended by a signal has no exit status to tell.
  EXPECT_EQ(CauseText(Status::Error("cannot play with", "/usr/bin/timidity",
                                    "ended by signal 9", Cause::kPlayerFailed,
                                    -9)),
            "再生するプログラムがシグナル 9 で止められました。");
}

}  // namespace
}  // namespace gakufu

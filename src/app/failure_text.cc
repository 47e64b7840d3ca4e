// Failure messages' paths and causes.
#include "app/failure_text.h"

#include "platform/text_decoding.h"

namespace gakufu {
namespace {

// A path from the root (or a drive), which the "-" switch was surely
// put before.
bool IsAbsolute(std::string_view path) {
#ifdef _WIN32
  if (path.starts_with('\\') || (path.size() >= 2 && path[1] == ':'))
    return true;
#endif
  return path.starts_with('/');
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(unsigned char byte, std::string* out) {
  *out += "\\x";
  *out += kHexDigits[byte >> 4];
  *out += kHexDigits[byte & 0xF];
}

// Characters that steer a terminal or the direction of text rather than
// show something: C0 and C1 controls, DEL, and the bidirectional
// embeddings, overrides and isolates.
bool IsSteering(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string PrintablePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  while (!path.empty()) {
    char32_t code = 0;
    const std::size_t length = Utf8SequenceAt(path, 0, &code);
    if (length == 0 || IsSteering(code)) {
      const std::size_t shown = length == 0 ? 1 : length;
      for (std::size_t i = 0; i < shown; ++i)
        AppendEscaped(static_cast<unsigned char>(path[i]), &out);
      path.remove_prefix(shown);
      continue;
    }
    out.append(path.substr(0, length));
    path.remove_prefix(length);
  }
  return out;
}

std::string CauseText(const Status& status) {
  switch (status.cause()) {
    case Cause::kNone:
      return "";
    case Cause::kNotFound:
      return "ファイルかフォルダが見つかりません。";
    case Cause::kDenied:
      return "読み書きする権限がありません。";
    case Cause::kFolder:
      return "同じ名前のフォルダがあります。";
    case Cause::kNotAFile:
      return "普通のファイルではありません。";
    case Cause::kTooLarge:
      return "ファイルが大きすぎます。";
    case Cause::kDiskFull:
      return "ディスクの空き容量が足りません。";
    case Cause::kReadOnly:
      return "読み取り専用になっています。";
    case Cause::kInUse:
      // Mostly the player still playing the last version of the file.
      return "ほかのプログラムがこのファイルを開いています。再生中なら、"
             "そのプログラムを閉じてからもう一度試してください。";
    case Cause::kNameTooLong:
      return "ファイル名が長すぎます。";
    case Cause::kNoMemory:
      return "メモリが足りません。";
    case Cause::kReaderGone:
      return "書き出し先のパイプが閉じられました。";
    case Cause::kChanged:
      return "読み込んでいる間にファイルが書き換えられました。"
             "保存が終わってからもう一度試してください。";
    case Cause::kNoProgram:
      return "MIDI ファイルを再生するプログラムが決まっていません。";
    case Cause::kPlayerFailed:
      if (status.code() < 0) {
        return "再生するプログラムがシグナル " +
               std::to_string(-status.code()) + " で止められました。";
      }
      return "再生するプログラムが終了コード " + std::to_string(status.code()) +
             " で終わりました。";
    case Cause::kOther:
      break;
  }
  return "システムがエラー（番号 " + std::to_string(status.code()) +
         "）を返しました。";
}

std::string DashNameHint(const NamedScore& named) {
  // Only the "-" switch clears both; alone, it names no file at all.
  if (named.play || named.rewrite || named.path.empty() ||
      IsAbsolute(named.path))
    return "";
  const std::string written = "-" + named.path;
  std::string text;
  if (written.starts_with("--")) {
    text = "「" + PrintablePath(written.substr(0, written.find(' '))) +
           "」という指定はありません。";
  } else {
    text = "先頭の「-」は指定として読みました。";
  }
  // "./" names the current folder on Windows as well.
  text += "「-」で始まる名前のファイルなら「./" + PrintablePath(written) +
          "」のように書いてください。";
  return text;
}

std::string NextStepText(const Status& status, FailedAction action) {
  // Where a step can be made to work by moving the score, the documents
  // folder is the place every user can write to and find again.
  constexpr const char* kCopyToDocuments =
      "楽譜をドキュメント フォルダにコピーして、そのコピーで試してください。";
  constexpr const char* kTryAgainElsewhere =
      "もう一度試して、同じメッセージが出るときは、楽譜をドキュメント "
      "フォルダにコピーして、そのコピーで試してください。";
  switch (status.cause()) {
    case Cause::kNone:
    case Cause::kInUse:
    case Cause::kChanged:
      return "";
    case Cause::kNotFound:
      return action == FailedAction::kReadScore
                 ? "ファイルの名前と場所を確かめてから、もう一度試してください。"
                 : "楽譜のフォルダがまだあるか確かめてから、もう一度試してください。";
    case Cause::kDenied:
    case Cause::kReadOnly:
      return action == FailedAction::kOpenOutput
                 ? "演奏ファイルをダブルクリックして、再生できるか確かめてください。"
                 : kCopyToDocuments;
    case Cause::kFolder:
    case Cause::kNotAFile:
      return action == FailedAction::kReadScore
                 ? "楽譜ファイルそのものを指定してください。"
                 : "そのフォルダの名前を変えてから、もう一度試してください。";
    case Cause::kTooLarge:
      return "指定したファイルが楽譜かどうか確かめてください。";
    case Cause::kDiskFull:
      return "いらないファイルを削除して空きを作ってから、もう一度試してください。";
    case Cause::kNameTooLong:
      return "フォルダや楽譜の名前を短くしてから、もう一度試してください。";
    case Cause::kNoMemory:
      return "ほかのプログラムを閉じてから、もう一度試してください。";
    case Cause::kReaderGone:
      return "";
    case Cause::kPlayerFailed:
      return "演奏ファイルをダブルクリックして、再生できるか確かめてください。";
    case Cause::kNoProgram:
      return "演奏ファイルを右クリックし、「プログラムから開く」で Windows "
             "Media Player などを選んでから、もう一度試してください。";
    case Cause::kOther:
      break;
  }
  return action == FailedAction::kOpenOutput
             ? "演奏ファイルをダブルクリックして、再生できるか確かめてください。"
             : kTryAgainElsewhere;
}

}  // namespace gakufu

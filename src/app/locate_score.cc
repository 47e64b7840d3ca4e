// Finding the score when none is named, and the guidance boxes shown when
// there is none to find.
#include "app/locate_score.h"

#include <cstddef>
#include <span>
#include <string_view>

#include "app/failure_text.h"
#include "convert/output_name.h"

namespace gakufu {
namespace {

#ifdef _WIN32
constexpr std::string_view kSeparator = "\\";
// Windows lists recent documents as shortcuts, and the shortcut's name
// decides whether it stands for a score.
constexpr bool kShortcutNameDecides = true;
#else
constexpr std::string_view kSeparator = "/";
// Linux lists the documents themselves: the document's own name must end
// as a score's does, or a file named "楽譜" (or a folder) would count, and
// its output would land beside it under an unrelated name.
constexpr bool kShortcutNameDecides = false;
#endif
constexpr std::string_view kScoreNameEnd = "楽譜.txt";

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kMissTitle = "ミス";
constexpr std::string_view kHelpTitle = "対処法";
constexpr std::string_view kGuideName = "QZ操作ガイド.txt";
constexpr std::string_view kDocumentsScoreName = "楽譜.txt";

constexpr std::string_view kBoxAText =
    "楽譜ファイルを見つけられません。楽譜ファイルを作成し保存しましたか、"
    "あるいは、開きましたか。";
#ifdef _WIN32
constexpr std::string_view kBoxBLines[] = {
    "次のことを確認してください。",
    "①　ファイル名の最後に 楽譜 という文字をつけた。",
    "②　テキスト文書として保存した。",
    "③　メモ帳で書いた。",
    "それでもうまくいかない場合は、ファイル名を 楽譜 の２文字にして、 "
    "マイドキュメント に保存してみてください。",
};
#else
// The same checklist in the words of a Linux desktop: no メモ帳 and no
// マイドキュメント there, but a text editor and the home folder's
// ドキュメント folder (the documents folder the search looks in).
constexpr std::string_view kBoxBLines[] = {
    "次のことを確認してください。",
    "①　ファイル名の最後に 楽譜 という文字をつけた。",
    "②　プレーンテキストとして保存した。",
    "③　テキストエディター（gedit や Kate など）で書いた。",
    "それでもうまくいかない場合は、ファイル名を 楽譜 の２文字にして、 "
    "ホームフォルダの ドキュメント に保存してみてください。",
};
#endif
constexpr std::string_view kBoxCLines[] = {
    "操作ガイドにならって、楽譜ファイルを作ってください。",
    "操作ガイドを開きますか。",
};
constexpr std::string_view kBoxDText = "操作ガイドが見つかりませんでした。";
// Shown when the guide exists but the desktop could not open it: the path
// lets the user open it by hand.
constexpr std::string_view kGuideLaunchFailedFirst =
    "操作ガイドを開けませんでした。";
constexpr std::string_view kGuideLaunchFailedLast =
    "このファイルをテキストエディタで開いてください。";

// Recent entries can only win when they are newer than this local time.
struct StartDateTime {
  int year, month, day, hour, minute, second;
};
constexpr StartDateTime kSearchStart = {
    .year = 2000, .month = 1, .day = 18, .hour = 18, .minute = 38, .second = 0};

std::string JoinLines(std::span<const std::string_view> lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += kCrLf;
    text += lines[i];
  }
  return text;
}

// "曲楽譜.txt.lnk" and "曲楽譜 (2).lnk" both stand for "曲楽譜.lnk": the
// shell adds ".txt" or a " (n)" counter to a shortcut's name, and the test
// for a score looks past either of them. Eight characters are dropped in
// both cases, so a two-digit counter leaves a stray blank and fails; a
// name shorter than that leaves the bare ".lnk", which is no score.
bool IsScoreShortcutName(std::string_view name) {
  std::string key(name);
  if (name.ends_with(".txt.lnk") || name.ends_with(").lnk")) {
    const std::size_t keep = StartOfLastCharacters(name, 8);
    key = std::string(name.substr(0, keep == std::string_view::npos ? 0 : keep));
    key += ".lnk";
  }
  return key.ends_with("楽譜.lnk");
}

void ShowGuidance(const RunContext& context, Services& services) {
  MessageBoxService& boxes = *services.boxes;
  const Answer answer = boxes.Show(std::string(kBoxAText),
                                   std::string(kMissTitle),
                                   Buttons::kYesNoCancel, 3);
  if (answer == Answer::kYes) {
    boxes.Show(JoinLines(kBoxBLines), std::string(kHelpTitle), Buttons::kOk,
               1);
  } else if (answer == Answer::kNo) {
    if (boxes.Show(JoinLines(kBoxCLines), std::string(kHelpTitle),
                   Buttons::kYesNo, 1) == Answer::kYes)
      OpenOperationGuide(context, services);
  }
}

}  // namespace

std::string FindNewestScore(Services& services) {
  ShellService& shell = *services.shell;
  FileService& files = *services.files;

  std::string best_path(kNone);
  FileTime best_time =
      shell.LocalDateTime(kSearchStart.year, kSearchStart.month,
                          kSearchStart.day, kSearchStart.hour,
                          kSearchStart.minute, kSearchStart.second);
  // Every qualifying entry is weighed, however long the list is.
  for (const RecentShortcut& shortcut : shell.RecentShortcuts()) {
    if (!IsScoreShortcutName(shortcut.name)) continue;
    if (!kShortcutNameDecides && !shortcut.target.ends_with(kScoreNameEnd))
      continue;
    // Folders and targets that are gone are passed over here, and so is a
    // target that holds a NUL: the system would read a shorter path.
    if (shortcut.target.empty() ||
        shortcut.target.find('\0') != std::string::npos ||
        !files.FileExists(shortcut.target))
      continue;
    FileTime time = shortcut.created;
    FileDates dates;
    if (files.GetFileDates(shortcut.target, &dates) &&
        dates.last_modified > time)
      time = dates.last_modified;
    // Strictly later only: of equal times the first listed stays.
    if (time > best_time) {
      best_time = time;
      best_path = shortcut.target;
    }
  }
  return best_path;
}

std::string LocateScore(const RunContext& context, Services& services) {
  std::string found = FindNewestScore(services);
  if (found == kNone) {
    const std::string documents = services.shell->SpecialFolders("mydocuments");
    // Without a documents folder there is no standard score to look for;
    // the bare name would otherwise turn into a path at the root.
    if (!documents.empty()) {
      std::string standard = documents;
      standard += kSeparator;
      standard += kDocumentsScoreName;
      if (services.files->FileExists(standard)) found = standard;
    }
  }
  if (found != kNone) return found;
  ShowGuidance(context, services);
  return "";
}

void OpenOperationGuide(const RunContext& context, Services& services) {
  FileService& files = *services.files;
  std::string guide = context.current_dir_prefix + std::string(kGuideName);
  if (!files.FileExists(guide)) guide.clear();
  // The installed copy wins over one in the current directory; the path
  // tested is the path opened.
  if (!context.guide_install_path.empty() &&
      files.FileExists(context.guide_install_path))
    guide = context.guide_install_path;

  if (guide.empty()) {
    services.boxes->Show(std::string(kBoxDText), std::string(kMissTitle),
                         Buttons::kOk, 1);
    return;
  }
  // The path goes over as one argument, so blanks in it need no quoting.
  const Status launched = services.shell->Run(guide);
  if (!launched.ok()) {
    const std::string shown = PrintablePath(guide);
    const std::string_view lines[] = {kGuideLaunchFailedFirst, shown,
                                      kGuideLaunchFailedLast};
    services.boxes->Show(JoinLines(lines), std::string(kMissTitle),
                         Buttons::kOk, 1);
  }
}

}  // namespace gakufu

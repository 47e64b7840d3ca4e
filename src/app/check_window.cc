// The check shown in a box or in the editor, for a user who starts it from
// Explorer's right-click menu and has no console to read it in.
#include "app/check_window.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "app/check_command.h"
#include "app/failure_text.h"
#include "app/read_score.h"
#include "check/check.h"
#include "session/score_session.h"

namespace gakufu {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kReportTitle = "確かめた結果";
constexpr const char* kFailureTitle = "ミス";

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/";
// The next step in the words of the right-click commands that start it.
constexpr const char* kPlayNext =
    "楽譜を右クリックして「gakufu で演奏」を選ぶと、聞けます。";
constexpr const char* kFixNext =
    "楽譜をメモ帳などで開いて、その行を直して保存してから、もう一度"
    "「gakufu で確かめる」を選んでください。";
#else
constexpr std::string_view kSeparators = "/";
constexpr const char* kPlayNext = "楽譜を gakufu で開くと、聞けます。";
constexpr const char* kFixNext =
    "楽譜をエディターで開いて、その行を直して保存してから、もう一度"
    "確かめてください。";
#endif

std::string FileName(std::string_view path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  return PrintablePath(slash == std::string_view::npos
                           ? path
                           : path.substr(slash + 1));
}

// "・3 行目の 5 文字目: …": a beginner counts lines and characters, and
// the form compilers use (FILE:3:5:) would mean nothing to them.
std::string FindingLine(const Finding& finding) {
  std::string line = "・";
  if (finding.at) {
    line += std::to_string(finding.at->line) + " 行目の " +
            std::to_string(finding.at->column) + " 文字目: ";
  } else {
    line += "楽譜全体: ";
  }
  return line + finding.message;
}

// The report, its findings limited to `shown` of them.
std::string ReportText(const CheckResult& result, const std::string& name,
                       std::size_t shown) {
  const std::size_t count = result.findings.size();
  std::string text = "「" + name + "」";
  if (count == 0) {
    text += "には、gakufu が読み飛ばす所はありませんでした。";
  } else {
    text += "には、gakufu が読み飛ばす所が " + std::to_string(count) +
            " か所あります。読み飛ばした所の音や命令は、演奏に入りません。";
  }
  text += kCrLf;
  if (count > 0) text += kCrLf;
  for (std::size_t i = 0; i < count && i < shown; ++i)
    text += FindingLine(result.findings[i]) + kCrLf;
  if (count > shown)
    text += "（ほかに " + std::to_string(count - shown) + " か所あります）" +
            kCrLf;
  text += kCrLf;
  // Hints: the score plays as written, but perhaps not as meant.
  const std::size_t hints = result.hints.size();
  if (hints > 0) {
    text += "ヒント: 書きまちがいかもしれない所が " + std::to_string(hints) +
            " か所あります。思ったとおりに鳴らないときは、見てください。" + kCrLf + kCrLf;
    for (std::size_t i = 0; i < hints && i < shown; ++i)
      text += FindingLine(result.hints[i]) + kCrLf;
    if (hints > shown)
      text += "（ほかに " + std::to_string(hints - shown) + " か所あります）" + kCrLf;
    text += kCrLf;
  }
  if (result.tracks.empty()) {
    text += "演奏するパートがありません。";
    text += kCrLf;
  } else {
    text += "演奏の中身:";
    text += kCrLf;
    for (const CheckTrack& track : result.tracks)
      text += "・" + TrackSummary(track) + kCrLf;
  }
  text += kCrLf;
  text += count == 0 ? kPlayNext : kFixNext;
  return text;
}

int Fail(Services& services, const std::string& text) {
  services.boxes->Show(text, kFailureTitle, Buttons::kOk, 1);
  return 2;
}

int Check(const Invocation& invocation, const RunContext& context,
          Services& services) {
  const bool rewrite = invocation.score.rewrite;
  const std::string& path = invocation.score.path;
  if (path.empty()) {
    return Fail(services,
                "確かめる楽譜ファイルが指定されていません。\r\n"
                "楽譜ファイルを右クリックして、「gakufu で確かめる」を選んで"
                "ください。");
  }
  const std::string read_path =
      ScorePathToRead(*services.files, path, context.current_dir_prefix);
  const std::string failed =
      "楽譜ファイル「" + PrintablePath(path) + "」を読み込めませんでした";
  DecodedScore score;
  const Status status = ReadSteadyScore(*services.files, read_path, &score);
  if (!status.ok()) {
    return Fail(services, failed + "。\r\n" + CauseText(status) + kCrLf +
                              NextStepText(status, FailedAction::kReadScore));
  }
  ConversionOptions options;
  options.rewrite_names = rewrite;
  // The box never lists a note: only the tracks' summaries.
  ScoreSession session(std::move(score));
  const CheckResult result = session.Check(options, NoteDetail::kTracksOnly);
  session.Release();
  const int verdict = result.findings.empty() ? 0 : 1;
  const std::string name = FileName(path);

  if (result.findings.size() <= kFindingsInBox && result.hints.size() <= kFindingsInBox) {
    services.boxes->Show(ReportText(result, name, kFindingsInBox),
                         kReportTitle, Buttons::kOk, 1);
    return verdict;
  }
  // Too many for a box: the whole report in a file the editor shows, where
  // it can be scrolled and kept open beside the score. It goes to the
  // temporary folder, not beside the score: the user's folder stays as
  // they left it, and a score in a folder they cannot write to is
  // checked as well.
  if (!context.report_dir_prefix.empty()) {
    std::string stem(std::string_view(name).substr(
        0, name.ends_with(".txt") ? name.size() - 4 : name.size()));
    const std::string report_path =
        context.report_dir_prefix + stem + "の確認.txt";
    const std::string text = "\xEF\xBB\xBF" + PrintablePath(read_path) +
                             kCrLf + kCrLf +
                             ReportText(result, name,
                                        std::max(result.findings.size(), result.hints.size())) +
                             kCrLf;
    if (services.files->ReplaceFile(report_path, text).ok() &&
        services.shell->Run(report_path).ok())
      return verdict;
  }
  // No file could be written or opened: the first findings in a box all
  // the same, with how many more there are.
  services.boxes->Show(ReportText(result, name, kFindingsInBox), kReportTitle,
                       Buttons::kOk, 1);
  return verdict;
}

}  // namespace

int RunCheckWindow(const Invocation& invocation, const RunContext& context,
                   Services& services) {
  try {
    return Check(invocation, context, services);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Fail(services,
              "楽譜ファイルを確かめられませんでした。\r\nメモリが足りません。"
              "\r\nほかのプログラムを閉じてから、もう一度試してください。");
}

}  // namespace gakufu

// The run sequence of one conversion.
#include "app/driver.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "app/failure_text.h"
#include "app/invocation.h"
#include "app/locate_score.h"
#include "app/read_score.h"
#include "convert/output_name.h"
#include "convert/conversion.h"
#include "platform/process.h"
#include "platform/text_decoding.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

constexpr const char* kFailureTitle = "ミス";
constexpr const char* kNoticeTitle = "お知らせ";
constexpr const char* kInstallPlayerHint =
    "\r\n端末で次のコマンドを実行すると、再生できるようになります。"
    "\r\nsudo apt install fluidsynth fluid-soundfont-gm";
constexpr const char* kNotFoundText =
    "直接指定されたファイルが見つかりませんでした。";
constexpr const char* kOldFileKept = "前のファイルはそのまま残っています。";
constexpr const char* kNoMemory = "メモリが足りません。";

int ShowFailure(Services& services, const std::string& text) {
  services.boxes->Show(text, kFailureTitle, Buttons::kOk, 1);
  return 1;
}

// The step that failed, its cause and what to do about it, a sentence a
// line; `kept` says that the older output is still there.
std::string Explained(const std::string& failed, const Status& status,
                      FailedAction action, bool kept = false) {
  std::string text = failed + "。\r\n" + CauseText(status);
  if (kept) text += kOldFileKept;
  const std::string next = NextStepText(status, action);
  if (!next.empty()) text += "\r\n" + next;
  return text;
}

// "楽譜ファイル「/a/曲楽譜.txt」"
std::string Quoted(const char* kind, const std::string& path) {
  return std::string(kind) + "「" + PrintablePath(path) + "」";
}

// What the run is doing, in the words of the failure message that ends
// it if this step cannot be completed: "…を読み込めませんでした".
struct Step {
  std::string failed;
  bool old_output_kept = false;  // a failure leaves an older output as it was
};

// `named` is the score the command line names; `argued` whether it named
// one at all (a lone switch names the file "" and is not found).
int Convert(const RunContext& context, const NamedScore& named, bool argued,
            Services& services, std::ostream& err, Step& step) {
  const bool play_switch = named.play;
  const bool rewrite_switch = named.rewrite;
  std::string score_path;

  if (argued) {
    score_path = ScorePathToRead(*services.files, named.path,
                                 context.current_dir_prefix);
    // No file of that name: a read says whether anything else is there
    // (a folder, a pipe, a device), which is then named.
    if (!services.files->FileExists(score_path)) {
      std::string bytes;
      const Status there =
          score_path.empty()
              ? Status::Error("cannot open", "", "no name", Cause::kNotFound)
              : services.files->ReadFileBytes(score_path, &bytes);
      if (there.cause() == Cause::kNotFound) {
        std::string text = kNotFoundText;
        const std::string hint = DashNameHint(named);
        if (!hint.empty()) text += "\r\n" + hint;
        return ShowFailure(services, text);
      }
      if (!there.ok()) {
        return ShowFailure(
            services,
            Explained(Quoted("楽譜ファイル", score_path) + "を読み込めませんでした",
                      there, FailedAction::kReadScore));
      }
    }
  }

  if (score_path.empty()) {
    step.failed = "最近開いた楽譜を探せませんでした";
    score_path = LocateScore(context, services);
    if (score_path.empty()) return 1;
  }

  const std::string output_path = OutputPathFor(score_path);
  // A score whose name gives its own name as the output (a MIDI file
  // named by a slip of the keyboard, or a link to the output) would be
  // replaced by a conversion of itself.
  if (services.files->SameFile(score_path, output_path)) {
    return ShowFailure(
        services, Quoted("演奏ファイル", output_path) +
                      "が楽譜ファイルそのものになるため、書き込みませんでした。"
                      "楽譜ファイルの名前（最後が「楽譜.txt」）を確かめてください。");
  }

  PartTable parts;
  {
    step.failed = Quoted("楽譜ファイル", score_path) + "を読み込めませんでした";
    // The run holds the file's bytes, the parts' text at four bytes a
    // character and what the stages make of it: at most about six times
    // the file.
    const std::uint64_t size = services.files->FileSize(score_path);
    if (size <= kMaxScoreBytes) PrepareHeap(static_cast<std::size_t>(6 * size));
    std::string bytes;
    Status status = ReadSteadyBytes(*services.files, score_path, &bytes);
    if (!status.ok()) {
      if (status.cause() == Cause::kTooLarge) {
        return ShowFailure(services,
                           step.failed + "。\r\n楽譜ファイルは " +
                               std::to_string(kMaxScoreBytes >> 20) +
                               " MB までです。\r\n" +
                               NextStepText(status, FailedAction::kReadScore));
      }
      return ShowFailure(services, Explained(step.failed, status,
                                            FailedAction::kReadScore));
    }
    ReadScoreFile(bytes, parts);
  }  // the file's bytes are freed before the conversion needs the memory

  // The file is written as it is made, beside the older one, and put in
  // its place in a single step only when complete: a failed run (a full
  // disk, memory running out) never leaves a broken file, and the file is
  // never held whole in memory.
  step.failed = Quoted("楽譜ファイル", score_path) + "を変換できませんでした";
  step.old_output_kept = services.files->FileExists(output_path);
  ConversionResult result;
  Status status = services.files->ReplaceFileWith(
      output_path, [&](ByteSink& sink) {
        result = ConvertPartsTo(std::move(parts),
                                {.rewrite_names = rewrite_switch}, sink);
      });
  std::string notices;
  for (const std::string& notice : result.notices) {
    err << notice << "\n";
    if (!notices.empty()) notices += "\r\n";
    notices += notice;
  }
  if (!status.ok()) {
    step.failed = Quoted("演奏ファイル", output_path) + "を書き込めませんでした";
    return ShowFailure(services,
                       Explained(step.failed, status, FailedAction::kWriteOutput,
                                 step.old_output_kept));
  }
  // The notices say what was left out of the file just written, so they
  // come before it plays and only when it exists.
  if (context.notices_in_box && !notices.empty())
    services.boxes->Show(notices, kNoticeTitle, Buttons::kOk, 1);
  if (result.track_count == 0 || !play_switch) return 0;

  const std::string written =
      Quoted("演奏ファイル", output_path) + "は書き込みましたが、";
  step = Step{written + "再生するプログラムを開けませんでした"};
  switch (services.shell->Play(output_path, &status)) {
    case ShellService::PlayOutcome::kStarted:
      return 0;
    case ShellService::PlayOutcome::kNoPlayer:
      // A Linux system without a MIDI player: one command makes it play.
      return ShowFailure(services,
                         written +
                             "MIDI ファイルを再生できるプログラムがありません。" +
                             kInstallPlayerHint);
    case ShellService::PlayOutcome::kFailed:
      break;
  }
  return ShowFailure(services,
                     Explained(step.failed, status, FailedAction::kOpenOutput));
}

bool NamesFile(const RunContext& context, Services& services,
               const std::string& argument) {
  const std::string path = ReadNamedScore(argument).path;
  return !path.empty() && (services.files->FileExists(path) ||
                           services.files->FileExists(
                               context.current_dir_prefix + path));
}

// The scores when several were sent together, each an existing file of
// its own; empty for one score. The arguments joined are tried first: an
// unquoted path with blanks (`gakufu.exe C:\My Music\曲楽譜.txt` typed in
// cmd) is one score, as it always was.
std::vector<std::string> SeveralScores(const RunContext& context,
                                       Services& services) {
  if (context.arguments.size() < 2 ||
      NamesFile(context, services, context.argument_text))
    return {};
  for (const std::string& argument : context.arguments)
    if (!NamesFile(context, services, argument)) return {};
  return context.arguments;
}

int RunOne(const RunContext& context, const NamedScore& named, bool argued,
           Services& services, std::ostream& err) {
  Step step;
  // Running out of memory anywhere in the run ends it here, with the step
  // that could not be completed named and the memory of that step freed.
  try {
    return Convert(context, named, argued, services, err, step);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::string text = step.failed.empty() ? "処理を続けられませんでした"
                                         : step.failed;
  text += "。\r\n";
  text += kNoMemory;
  if (step.old_output_kept) text += kOldFileKept;
  text += "\r\nほかのプログラムを閉じてから、もう一度試してください。";
  return ShowFailure(services, text);
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  return text;
}

int RunConversion(const RunContext& context, Services& services,
                  std::ostream& err) {
  // Several scores are converted in turn rather than refused: whoever
  // selects three scores and sends them to gakufu wants three MIDI files.
  // Playing each would have the player start one and drop it for the
  // next at once, so only the last one plays.
  const std::vector<std::string> scores = SeveralScores(context, services);
  if (scores.empty()) {
    return RunOne(context, ReadNamedScore(context.argument_text),
                  !context.argument_text.empty(), services, err);
  }
  int status = 0;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    NamedScore named = ReadNamedScore(scores[i]);
    if (i + 1 < scores.size()) named.play = false;
    RunContext one = context;
    one.arguments = {scores[i]};
    one.argument_text = scores[i];
    status = std::max(status, RunOne(one, named, true, services, err));
  }
  return status;
}

}  // namespace gakufu

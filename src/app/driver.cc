// The run sequence of one conversion.
#include "app/driver.h"

#include <utility>

#include "convert/conversion.h"
#include "app/locate_score.h"
#include "app/utf8_text.h"
#include "score/score_reader.h"

namespace gakufu {
namespace {

constexpr const char* kOutputSuffix = "演奏.mid";
constexpr const char* kFailureTitle = "ミス";
constexpr const char* kNotFoundText =
    "直接指定されたファイルが見つかりませんでした。";

int ShowFailure(Services& services, const std::string& text) {
  services.boxes->Show(text, kFailureTitle, Buttons::kOk, 1);
  return 1;
}

}  // namespace

std::string OutputPathFor(const std::string& score_path) {
  const std::size_t start = StartOfLastCharacters(score_path, 6);
  if (start != std::string::npos)
    return score_path.substr(0, start) + kOutputSuffix;
  // Only a bare name in the current directory can be this short (a.txt).
  // Its output lands beside it, named after it without its extension:
  // a.txt gives a演奏.mid.
  const std::size_t dot = score_path.rfind('.');
  return score_path.substr(0, dot) + kOutputSuffix;
}

int RunConversion(const RunContext& context, Services& services,
                  std::ostream& err) {
  bool play_switch = true;
  bool rewrite_switch = true;
  std::string score_path;

  if (!context.argument_text.empty()) {
    std::string path = context.argument_text;
    if (path.front() == '"') path.erase(0, 1);
    if (!path.empty() && path.back() == '"') path.pop_back();
    // Only the first character can be a switch, so at most one is honoured.
    if (!path.empty()) {
      switch (path.front()) {
        case '!': play_switch = false; path.erase(0, 1); break;
        case '#': rewrite_switch = false; path.erase(0, 1); break;
        case '-': play_switch = false; rewrite_switch = false; path.erase(0, 1); break;
        default: break;
      }
    }
    if (!services.files->FileExists(path))
      path = context.current_dir_prefix + path;
    if (!services.files->FileExists(path))
      return ShowFailure(services, kNotFoundText);
    score_path = std::move(path);
  }

  if (score_path.empty()) {
    score_path = LocateScore(context, services);
    if (score_path.empty()) return 1;
  }

  PartTable parts;
  {
    std::u32string text;
    Status status = services.files->ReadTextFile(score_path, &text);
    if (!status.ok()) {
      return ShowFailure(services, "楽譜ファイル「" + score_path +
                                       "」を読み込めませんでした（" +
                                       status.ToString() + "）。");
    }
    ReadScore(text, parts);
  }  // the decoded text is freed before the conversion needs its memory

  const std::string output_path = OutputPathFor(score_path);
  ConversionResult result = ConvertParts(
      std::move(parts), {.rewrite_names = rewrite_switch});
  for (const std::string& notice : result.notices) err << notice << "\n";

  // The whole file is assembled first and then put in place of any older
  // one in a single step, so a failed run never leaves a broken file.
  Status status = services.files->ReplaceFile(output_path, result.midi);
  if (!status.ok()) {
    return ShowFailure(services, "演奏ファイル「" + output_path +
                                     "」を書き込めませんでした（" +
                                     status.ToString() +
                                     "）。前のファイルはそのまま残っています。");
  }
  if (result.track_count == 0 || !play_switch) return 0;

  status = services.shell->Run(output_path);
  if (!status.ok()) {
    return ShowFailure(services, "演奏ファイル「" + output_path +
                                     "」は書き込みましたが、再生するプログラムを開けませんでした。");
  }
  return 0;
}

}  // namespace gakufu

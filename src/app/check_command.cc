// The check command: reads the score, runs the check of the core and prints
// its findings and a summary of every track.
#include "app/check_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/failure_text.h"
#include "app/read_score.h"
#include "check/check.h"
#include "check/check_json.h"
#include "session/score_session.h"
#include "platform/process.h"
#include "platform/text_decoding.h"

namespace gakufu {
namespace {

// m:ss.s, as a player shows a length.
std::string MinutesAndSeconds(double seconds) {
  const double tenths = std::round(seconds * 10);
  const long long minutes = static_cast<long long>(tenths / 600);
  const double rest = (tenths - static_cast<double>(minutes) * 600) / 10;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lld:%04.1f", minutes, rest);
  return buffer;
}

}  // namespace

std::string TrackSummary(const CheckTrack& track) {
  std::string line = "ぱーと" + std::to_string(track.part) + "（チャンネル" +
                     std::to_string(track.channel) + "）: ";
  if (track.notes == 0) {
    line += "音符なし";
  } else {
    line += "音符 " + std::to_string(track.notes) + " 個、音域 " +
            std::to_string(*track.lowest_key) + "〜" +
            std::to_string(*track.highest_key);
  }
  if (!track.programs.empty()) {
    line += "、楽器 ";
    for (std::size_t i = 0; i < track.programs.size(); ++i) {
      if (i > 0) line += "・";
      line += std::to_string(track.programs[i]);
    }
  }
  line += "、長さ " +
          std::to_string(static_cast<long long>(std::round(track.length_ticks))) +
          " ティック（" + MinutesAndSeconds(track.seconds) + "）";
  return line;
}

namespace {

// The report's way to the program's output, every write checked: the
// first failure ends it, and is what Close gives.
class StreamSink final : public OutputSink {
 public:
  explicit StreamSink(OutputStream& out) : out_(out) {}
  void Append(std::string_view bytes) override {
    if (status_.ok()) status_ = out_.Write(bytes);
  }
  bool ok() const override { return status_.ok(); }
  // The output closed even after a failed write; the first failure wins.
  Status Close() {
    const Status closed = out_.Close();
    return status_.ok() ? closed : status_;
  }

 private:
  OutputStream& out_;
  Status status_;
};

// FILE:LINE:COLUMN: message for each finding, then each hint, then a line
// per track. The
// name is shown as the failure messages show it: a control character in
// it could otherwise steer the terminal or forge a line of the report.
void WriteTextReport(const CheckResult& result, std::string_view path,
                     OutputSink& sink) {
  BlockWriter out(sink);
  const std::string shown = PrintablePath(path);
  for (const Finding& finding : result.findings) {
    out << shown << ':';
    if (finding.at) out << finding.at->line << ':' << finding.at->column << ':';
    out << ' ' << finding.message << '\n';
  }
  // Hints after the findings, each marked so: the score plays as written.
  for (const Finding& hint : result.hints) {
    out << shown << ':';
    if (hint.at) out << hint.at->line << ':' << hint.at->column << ':';
    out << " ヒント: " << hint.message << '\n';
  }
  for (const CheckTrack& track : result.tracks) out << TrackSummary(track) << '\n';
  out.Flush();
}

}  // namespace

int RunCheckCommand(const Invocation& invocation,
                    const std::string& current_dir_prefix, FileService& files,
                    OutputStream& out, std::ostream& err) {
  if (invocation.bad_start) {
    err << "「--start」の後には、演奏を始める位置を 行:桁 の形で書いてください"
           "（例: --start 3:5）。\n";
    return 2;
  }
  const bool json = invocation.json;
  ConversionOptions options;
  options.start_at = invocation.start;
  // The switches of the ordinary run: only the rewriting matters here.
  options.rewrite_names = invocation.score.rewrite;
  const std::string& path = invocation.score.path;
  if (path.empty()) {
    err << "調べる楽譜ファイルを指定してください（gakufu --check 曲楽譜.txt）。\n";
    return 2;
  }
  const std::string failed =
      "楽譜ファイル「" + PrintablePath(path) + "」を";
  StreamSink sink(out);
  int verdict = 0;
  try {
    // Findings name the file as the user wrote it, so that an editor
    // started in the same folder finds it.
    const std::string read_path =
        ScorePathToRead(files, path, current_dir_prefix);
    // The check holds the text, where each character came from through
    // every stage, and each note with its places: some twenty-five times
    // the file at its largest, on a score of notes.
    const std::uint64_t size = files.FileSize(read_path);
    if (size <= kMaxScoreBytes) PrepareHeap(static_cast<std::size_t>(25 * size));
    DecodedScore score;
    const Status status = ReadSteadyScore(files, read_path, &score);
    if (!status.ok()) {
      err << failed << "読み込めませんでした。" << CauseText(status);
      if (status.cause() == Cause::kNotFound)
        err << DashNameHint(invocation.score);
      err << "\n";
      return 2;
    }
    // The text report never lists a note: the notes' times and places are
    // worked out for the JSON alone.
    ScoreSession session(std::move(score));
    const CheckResult result = session.Check(
        options, json ? NoteDetail::kEveryNote : NoteDetail::kTracksOnly);
    session.Release();
    verdict = result.findings.empty() ? 0 : 1;
    if (json) {
      // JSON text must be UTF-8: the name is read as the program reads
      // names, a byte that is no UTF-8 becoming U+FFFD.
      WriteCheckResultJson(result, EncodeUtf8(DecodeUtf8(path)), sink);
    } else {
      WriteTextReport(result, path, sink);
    }
  } catch (const std::bad_alloc&) {
    err << "メモリが足りないため、" << failed << "調べられませんでした。\n";
    return 2;
  } catch (const std::length_error&) {
    err << "メモリが足りないため、" << failed << "調べられませんでした。\n";
    return 2;
  }
  const Status written = sink.Close();
  if (written.cause() == Cause::kReaderGone) return verdict;
  if (!written.ok()) {
    err << "調べた結果を書き出せませんでした。" << CauseText(written) << "\n";
    return 2;
  }
  return verdict;
}

}  // namespace gakufu

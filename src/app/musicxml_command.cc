// The sheet-music command: reads the score, reads it as sheet music in the
// core and puts the MusicXML beside it in one step.
#include "app/musicxml_command.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/failure_text.h"
#include "app/read_score.h"
#include "convert/output_name.h"
#include "session/score_session.h"

namespace gakufu {

// Writes the MusicXML sheet beside the score and returns 0, or writes a sentence to `err` and
// returns 2 on any failure. Conversion notices also go to `err`, one per line.
int RunMusicXmlCommand(const Invocation& invocation,
                       const std::string& current_dir_prefix,
                       FileService& files, std::ostream& err) {
  std::string path = invocation.score.path;
  ConversionOptions options;
  // The switches of the ordinary run: only the rewriting matters here.
  options.rewrite_names = invocation.score.rewrite;
  // This is checked before the path: ParseInvocation returns early on a bad --doremi word and
  // never fills in the score. Testing the empty path first would therefore ask for a file instead
  // of naming the real mistake.
  if (invocation.bad_names) {
    err << "「--doremi」の後には「音名」か「階名」を書いてください"
           "（例: gakufu --musicxml --doremi 音名 曲楽譜.txt）。\n";
    return 2;
  }
  if (path.empty()) {
    err << "五線譜にする楽譜ファイルを指定してください"
           "（gakufu --musicxml 曲楽譜.txt）。\n";
    return 2;
  }
  // The path as typed wins. The current-directory form is used only when the typed path is not
  // found but the prefixed one is.
  if (!files.FileExists(path) && files.FileExists(current_dir_prefix + path))
    path = current_dir_prefix + path;
  // These messages are built before the try block so that both memory handlers can name the
  // score's file.
  const std::string failed = "楽譜ファイル「" + PrintablePath(path) + "」を";
  const std::string sheet_path = SheetPathFor(path);
  const std::string not_written =
      "五線譜のファイル「" + PrintablePath(sheet_path) + "」を書き込めませんでした。";
  try {
    std::string xml;
    {
      // The braces limit the decoded score and the session to this block, so that only the XML
      // text remains in memory while the file is written.
      DecodedScore score;
      const Status status = ReadSteadyScore(files, path, &score);
      if (!status.ok()) {
        err << failed << "読み込めませんでした。" << CauseText(status);
        // The hint about a leading "-" only fits a file that was not found. Other read failures
        // end with their cause alone.
        if (status.cause() == Cause::kNotFound)
          err << DashNameHint(invocation.score);
        err << "\n";
        return 2;
      }
      std::vector<std::string> notices;
      xml = ScoreSession(std::move(score))
                .MusicXml(options, std::string_view(path).substr(NameStart(path)),
                          &notices, invocation.names);
      for (const std::string& notice : notices) err << notice << "\n";
    }
    // If the sheet's name ended up naming the score itself, ReplaceFile would overwrite the score
    // with XML, so the run stops before writing.
    if (files.SameFile(sheet_path, path)) {
      err << not_written << "楽譜ファイルそのものになるためです。\n";
      return 2;
    }
    const Status written = files.ReplaceFile(sheet_path, xml);
    if (!written.ok()) {
      err << not_written << CauseText(written) << "\n";
      return 2;
    }
  } catch (const std::bad_alloc&) {
    err << "メモリが足りないため、" << failed << "五線譜にできませんでした。\n";
    return 2;
  } catch (const std::length_error&) {
    err << "メモリが足りないため、" << failed << "五線譜にできませんでした。\n";
    return 2;
  }
  return 0;
}

}  // namespace gakufu

// One score as the program's commands and the page's module take it: its
// text decoded once, with the characters that stand for bytes that could
// not be read, then checked or drawn as sheet music with the caller's
// options. Nothing here reads or writes a file: the host hands the bytes
// or the text in, and takes the results out.
#ifndef GAKUFU_SESSION_SCORE_SESSION_H_
#define GAKUFU_SESSION_SCORE_SESSION_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/check.h"
#include "convert/conversion.h"
#include "sheet/musicxml.h"
#include "score/decoding.h"

namespace gakufu {

class ScoreSession {
 public:
  ScoreSession() = default;
  // A score the host has read and decoded.
  explicit ScoreSession(DecodedScore score) : score_(std::move(score)) {}

  // A file's bytes, decoded as the program decodes files.
  static ScoreSession FromBytes(std::string_view bytes, Cp932Converter& cp932);
  // An editor's text, where a U+FFFD stands for a byte that could not be
  // read when its file was opened: the text no longer has the bytes to
  // tell.
  static ScoreSession FromEditedText(std::u32string text);

  const DecodedScore& score() const { return score_; }
  const std::u32string& text() const { return score_.text; }

  // What the conversion makes of the score, and where (see CheckScore).
  CheckResult Check(const ConversionOptions& options,
                    NoteDetail detail = NoteDetail::kEveryNote) const;

  // The whole score as sheet music (MusicXML), from its start whatever the
  // options' start place, titled after `file_name` as the outputs are
  // named; what could not be drawn is added to `notices`.
  std::string MusicXml(ConversionOptions options, std::string_view file_name,
                       std::vector<std::string>* notices = nullptr,
                       NoteNames names = NoteNames::kNone) const;

  // Lets go of the text (the results hold all they need).
  void Release() { score_ = DecodedScore(); }

 private:
  DecodedScore score_;
};

}  // namespace gakufu

#endif  // GAKUFU_SESSION_SCORE_SESSION_H_

// One score, decoded once, checked and drawn.
#include "session/score_session.h"

#include "convert/output_name.h"
#include "sheet/musicxml.h"
#include "sheet/sheet.h"

namespace gakufu {

ScoreSession ScoreSession::FromBytes(std::string_view bytes,
                                     Cp932Converter& cp932) {
  return ScoreSession(DecodeScore(bytes, cp932));
}

ScoreSession ScoreSession::FromEditedText(std::u32string text) {
  DecodedScore score;
  score.text = std::move(text);
  // Each U+FFFD position is listed as undecodable, so Check can still point at the characters
  // whose bytes were lost, even though the edited text no longer holds those bytes.
  for (std::size_t i = 0; i < score.text.size(); ++i)
    if (score.text[i] == kReplacementCharacter) score.undecodable.push_back(i);
  return ScoreSession(std::move(score));
}

CheckResult ScoreSession::Check(const ConversionOptions& options,
                                NoteDetail detail) const {
  return CheckScore(score_.text, options, score_.undecodable, detail);
}

std::string ScoreSession::MusicXml(ConversionOptions options,
                                   std::string_view file_name,
                                   std::vector<std::string>* notices,
                                   NoteNames names) const {
  // Clearing the start place makes ReadSheet draw the score from its beginning, whatever place the
  // caller's options chose.
  options.start_at.reset();
  const Sheet sheet = ReadSheet(score_.text, options);
  // The reader's own notices go first; SheetMusicXml then appends its own, such as the note on a
  // sheet cut short by too many notes.
  if (notices != nullptr)
    notices->insert(notices->end(), sheet.notices.begin(), sheet.notices.end());
  return SheetMusicXml(sheet, ScoreStem(file_name), notices, names);
}

}  // namespace gakufu

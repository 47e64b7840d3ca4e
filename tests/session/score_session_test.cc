// One score, decoded once, as the program's commands and the page take it:
// an editor's U+FFFD stands for an unreadable byte as a file's does, and
// the sheet music is the whole score's whatever the place played from.
#include "session/score_session.h"

#include <gtest/gtest.h>

#include <string>

namespace gakufu {
namespace {

// The tests' files are UTF-8: no Shift-JIS is asked for.
class NoCp932 final : public Cp932Converter {
 public:
  bool available() const override { return false; }
  std::size_t Convert(std::string_view, char32_t*) override { return 0; }
};

TEST(ScoreSessionTest, AnEditorsReplacementCharacterIsAnUnreadableByte) {
  NoCp932 cp932;
  // A byte that is no UTF-8 in a file marked as UTF-8.
  const ScoreSession file =
      ScoreSession::FromBytes("\xEF\xBB\xBFど\xFF れ", cp932);
  const ScoreSession edited = ScoreSession::FromEditedText(file.text());
  EXPECT_EQ(edited.score().undecodable, file.score().undecodable);
  ASSERT_EQ(edited.score().undecodable.size(), 1u);
  const CheckResult checked = edited.Check({});
  ASSERT_EQ(checked.findings.size(), 1u);
  EXPECT_EQ(checked.findings[0].kind, "undecodable_bytes");
}

TEST(ScoreSessionTest, SheetMusicIsTheWholeScoresFromAnyStart) {
  const ScoreSession session = ScoreSession::FromEditedText(U"どれみ\nふぁそ");
  ConversionOptions from_line_two;
  from_line_two.start_at = SourcePosition{2, 1};
  EXPECT_EQ(session.MusicXml(from_line_two, "曲楽譜.txt"),
            session.MusicXml({}, "曲楽譜.txt"));
  EXPECT_NE(session.MusicXml({}, "曲楽譜.txt").find("<work-title>曲</work-title>"),
            std::string::npos);
}

}  // namespace
}  // namespace gakufu

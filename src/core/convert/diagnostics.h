// What the score's readers tell of what they did not do as written: each
// event of the stages once, with the check's kind for it, the finding the
// check gives at its place and the notice the conversion prints (events
// that only the check tells of have none). "{}" in a text stands for the
// event's number: a part's or a phrase's.
#ifndef GAKUFU_CONVERT_DIAGNOSTICS_H_
#define GAKUFU_CONVERT_DIAGNOSTICS_H_

#include <string>
#include <string_view>

#include "score/origins.h"
#include "score/part_table.h"

namespace gakufu {

struct Diagnostic {
  StageEvent event;
  std::string_view kind;
  std::string_view finding;
  std::string_view notice = {};
};

inline constexpr std::string_view kCutKind = "part_cut_at_limit";

inline constexpr Diagnostic kDiagnostics[] = {
    {StageEvent::kUnclosedComment, "unclosed_comment",
     "この「（」が閉じられていないので、ここから後はすべて読まれません。"},
    {StageEvent::kUnclosedSkipRegion, "unclosed_skip_region",
     "「ここから読まない」が「ここまで」で閉じられていないので、ここから後はすべて読まれません。"},
    {StageEvent::kPartLineText, "part_line_text",
     "「ぱーと」の行の番号より後は読まれません。"},
    {StageEvent::kPartNotPlayed, "part_not_played",
     "ぱーと番号が 1〜16 でないので、次の「ぱーと」までの行は演奏されません。"},
    {StageEvent::kRewriteCut, kCutKind,
     "ぱーと{} は楽器名やコード名の書き換えで長くなりすぎたので、ここから先は書き換えません。",
     "ぱーと{} は楽器名やコード名の書き換えで楽譜が長くなりすぎたため、"
     "そこから先は書き換えずにそのまま演奏します。"},
    {StageEvent::kDrumCut, kCutKind,
     "ぱーと{} は打楽器名の書き換えで長くなりすぎたので、ここから先は書き換えません。",
     "ぱーと{} は打楽器名の書き換えで楽譜が長くなりすぎたため、"
     "そこから先は書き換えずにそのまま演奏します。"},
    {StageEvent::kPhraseCut, kCutKind,
     "ぱーと{} はフレーズの呼び出しで長くなりすぎたので、ここから先の呼び出しは何も入れません。",
     "ぱーと{} はフレーズの呼び出しで楽譜が長くなりすぎたため、"
     "そこから先の呼び出しを省きました。"},
    {StageEvent::kStartCut, kCutKind,
     "ぱーと{} は開始位置にかかるこの音の残りを休符で埋めきれないので、後の音が早く始まります。",
     "ぱーと{} は開始位置にかかる音の残りを休符で埋めると楽譜が長くなりすぎたため、"
     "埋めきれなかった分だけ後の音が早く始まります。"},
    {StageEvent::kPhraseNotRecorded, "phrase_not_recorded",
     "フレーズ{} はここまでに記録されていないので、この呼び出しは何も入れません。"},
    {StageEvent::kPhraseHeaderAbandoned, "phrase_header_abandoned",
     "この「＊」の後に 1〜64 の番号と「「」が続かないので、フレーズになりません。"},
    {StageEvent::kMarkerWithoutEffect, "start_marker_no_effect",
     "この「S」は開始位置になりません（なるのは、Sのある一番大きい番号のぱーとの最初のSだけです）。"},
};

// The row of an event.
const Diagnostic& DiagnosticOf(StageEvent event);

// `text` with its "{}" replaced by `number`.
std::string WithNumber(std::string_view text, std::string_view number);

// The notice (and the check's finding, in the same words) of the track
// where the file reached its bound, `cut_slot`: the tracks after it are
// written empty.
std::string OutputCutNotice(const PartTable& parts, int cut_slot);

}  // namespace gakufu

#endif  // GAKUFU_CONVERT_DIAGNOSTICS_H_

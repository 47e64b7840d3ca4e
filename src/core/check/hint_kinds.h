// The kinds of hints the check gives, each with a name for a list and how to
// mend what it points at: data only, read by the guide's help on the page
// and by the page's switch for each kind.
#ifndef GAKUFU_CHECK_HINT_KINDS_H_
#define GAKUFU_CHECK_HINT_KINDS_H_

#include <string_view>

namespace gakufu {

struct HintKind {
  std::string_view kind;
  std::string_view title;
  std::string_view fix;
};

inline constexpr HintKind kHintKinds[] = {
    {"rest_word", "「休み」と書いた休符",
     "休符は「休」だけで書きます（「休4」）。「休み」の「み」はミの音になります。"},
    {"fa_spelling", "「ふあ」と書いたファ",
     "ファは小さい「ぁ」で「ふぁ」と書きます。大きい「あ」は 1 オクターブ上げる命令です。"},
    {"stray_number", "音符につかない数字",
     "長さの数字は音の名前のすぐ後に書きます（「ど4」）。長さは 1 つの音に 1 つです。"},
    {"stray_tie", "前に音符のない「ー」",
     "「ー」は音符のすぐ後に書くと、その音をのばします。小節線「|」の後に書いても前の音はのびません。"},
    {"tie_mark", "「ー」のつもりの記号",
     "音をのばすのは長音の「ー」です。「－」や「～」は読まれません。"},
    {"dotted_note", "「.」で書いた付点",
     "付点は長さの後に「5」をつけて書きます（付点4分音符は「ど45」）。"},
    {"accidental_place", "音の名前から離れた「#」「♭」",
     "シャープ「#」とフラット「♭」は、音の名前のすぐ後に書きます（「ど#4」）。"},
    {"bar_line_mark", "全角の「｜」",
     "小節線は半角の「|」で書きます。"},
    {"misspelt_word", "1 文字ちがいの命令",
     "命令の言葉は、ヘルプのとおりに書きます（「てんぽ」「ぱーと」）。"},
    {"bar_length", "長さのちがう小節",
     "小節の中の音の長さを足して、前後の小節とそろえます。"},
    {"part_ends_early", "早く終わるパート",
     "パートの終わりに足りない音や休符を書きます。"},
    {"silent_part", "音量 0 のパート",
     "「音量」の数を 1 以上にします（はじめは 100）。"},
    {"chord_lengths", "長さのそろわない和音",
     "和音の音は、最後の音と同じ長さを 0 の前に書きます（「ど20み20そ2」）。"},
    {"instrument_range", "楽器の出せない音",
     "オクターブ（「あ」「だ」「おく」）を変えるか、楽器を変えます。"},
};

}  // namespace gakufu

#endif  // GAKUFU_CHECK_HINT_KINDS_H_

// The instrument names and chord symbols that name rewriting knows, and
// what each becomes: data only, so that a name is changed here without
// touching the matching code in rewrite_names.cc.
#ifndef GAKUFU_SCORE_NAME_TABLE_H_
#define GAKUFU_SCORE_NAME_TABLE_H_

#include <iterator>
#include <string_view>

#include "score/rewrite_names.h"

namespace gakufu::names {

// What "仮" stands for: four bars of eight steps at the part's default
// length, in octave 3 (which stays in force after it).
inline constexpr std::u32string_view kStockDrumPattern =
    U"おく3CH~E0F#CC0上~D#下F#C0~E0F#C0上~D#下CF#~E0F#CC0上~D#下F#C0~E0F#C0"
    U"上~D#下CH~E0F#CC0上~D#下F#C0~E0F#C0上~D#下CH~E0F#C0F#C0上~D#下F#C0~EC0G0"
    U"A#";

// Instrument names (programs counted from 0), then chord symbols: for each
// root its major, minor, seventh, minor seventh and major seventh. A chord
// group lists the other tones, each followed by "0", then the root, so the
// length the score writes after the symbol becomes the root's and the
// group's; tones above the octave sit between "上" and "0下". The groups on
// B flat keep every tone in the octave below the root, as those on B do.
inline constexpr NameRewrite kRewriteTable[] = {
    {U"ぴ上の", U"楽器0", U"ぴあの"},
    {U"え~Dぴ", U"楽器4", U"えれぴ"},
    {U"は+ぷBこ+C", U"楽器6", U"はーぷしこーど"},
    {U"ちぇんばろ", U"楽器6", U"ちぇんばろ"},
    {U"ちぇ~Dすた", U"楽器8", U"ちぇれすた"},
    {U"びぶAFぉん", U"楽器11", U"びぶらふぉん"},
    {U"まりんば", U"楽器12", U"まりんば"},
    {U"BろFぉん", U"楽器13", U"しろふぉん"},
    {U"べる", U"楽器14", U"べる"},
    {U"CぅBま+", U"楽器15", U"どぅしまー"},
    {U"おるがん", U"楽器16", U"おるがん"},
    {U"ぱいぷおるがん", U"楽器19", U"ぱいぷおるがん"},
    {U"上こ+でぃおん", U"楽器21", U"あこーでぃおん"},
    {U"は+もにか", U"楽器22", U"はーもにか"},
    {U"ぎた+", U"楽器24", U"ぎたー"},
    {U"え~DHぎた+", U"楽器26", U"えれきぎたー"},
    {U"ぎた+お+ば+CAいぶ", U"楽器29", U"ぎたーおーばーどらいぶ"},
    {U"ぎた+は+もにくす", U"楽器31", U"ぎたーはーもにくす"},
    {U"うっCべ+す", U"楽器32", U"うっどべーす"},
    {U"え~DHべ+す", U"楽器33", U"えれきべーす"},
    {U"べ+すすAっぷ", U"楽器36", U"べーすすらっぷ"},
    {U"Bんせべ+す", U"楽器38", U"しんせべーす"},
    {U"ばいおりん", U"楽器40", U"ばいおりん"},
    {U"ヴいおりん", U"楽器40", U"ヴァイオリン"},
    {U"びおA", U"楽器41", U"びおら"},
    {U"ヴぃおA", U"楽器41", U"ヴィオラ"},
    {U"ちぇろ", U"楽器42", U"ちぇろ"},
    {U"こんとAばす", U"楽器43", U"こんとらばす"},
    {U"弦のHざ~E", U"楽器44", U"弦のきざみ"},
    {U"ぴちか+と", U"楽器45", U"ぴちかーと"},
    {U"は+ぷ", U"楽器46", U"はーぷ"},
    {U"てぃんぱに", U"楽器47", U"てぃんぱに"},
    {U"弦合奏", U"楽器49", U"弦合奏"},
    {U"Bんせすとりんぐす", U"楽器50", U"しんせすとりんぐす"},
    {U"Bんせぼいす上", U"楽器52", U"しんせぼいすあ"},
    {U"Bんせぼいすお", U"楽器53", U"しんせぼいすお"},
    {U"お+けすとAひっと", U"楽器55", U"おーけすとらひっと"},
    {U"とAんぺっと", U"楽器56", U"とらんぺっと"},
    {U"とろんぼ+ん", U"楽器57", U"とろんぼーん"},
    {U"てゅ+ば", U"楽器58", U"てゅーば"},
    {U"とAんぺっと~Eゅ+と", U"楽器59", U"とらんぺっとみゅーと"},
    {U"F~Dんちほるん", U"楽器60", U"ふれんちほるん"},
    {U"ぶAす合奏", U"楽器61", U"ぶらす合奏"},
    {U"BんせぶAす", U"楽器62", U"しんせぶらす"},
    {U"GぷAのさっくす", U"楽器64", U"そぷらのさっくす"},
    {U"上るとさっくす", U"楽器65", U"あるとさっくす"},
    {U"てな+さっくす", U"楽器66", U"てなーさっくす"},
    {U"さっくす", U"楽器66", U"さっくす"},
    {U"ばりとんさっくす", U"楽器67", U"ばりとんさっくす"},
    {U"お+ぼえ", U"楽器68", U"おーぼえ"},
    {U"いんぐりっBゅほるん", U"楽器69", U"いんぐりっしゅほるん"},
    {U"Fごっと", U"楽器70", U"ふぁごっと"},
    {U"くAりねっと", U"楽器71", U"くらりねっと"},
    {U"ぴっころ", U"楽器72", U"ぴっころ"},
    {U"Fる+と", U"楽器73", U"ふるーと"},
    {U"りこ+下+", U"楽器74", U"りこーだー"},
    {U"ぱんFる+と", U"楽器75", U"ぱんふるーと"},
    {U"びんをFいた音", U"楽器76", U"びんをふいた音"},
    {U"びんを吹いた音", U"楽器76", U"びんを吹いた音"},
    {U"尺八", U"楽器77", U"尺八"},
    {U"ほいっする", U"楽器78", U"ほいっする"},
    {U"おかりな", U"楽器79", U"おかりな"},
    {U"すくえ上波", U"楽器80", U"すくえあ波"},
    {U"のこぎり波", U"楽器81", U"のこぎり波"},
    {U"Bた+る", U"楽器104", U"したーる"},
    {U"ばんじょ+", U"楽器105", U"ばんじょー"},
    {U"三味線", U"楽器106", U"三味線"},
    {U"琴", U"楽器107", U"琴"},
    {U"かりんば", U"楽器108", U"かりんば"},
    {U"ばぐぱいぷ", U"楽器109", U"ばぐぱいぷ"},
    {U"FぃCる", U"楽器110", U"ふぃどる"},
    {U"てぃんくるべる", U"楽器112", U"てぃんくるべる"},
    {U"仮", kStockDrumPattern},

    {U"Ｃ", U"E0G0C"},
    {U"Ｃｍ", U"E!0G0C"},
    {U"Ｃ7", U"E0G0B!0C"},
    {U"Ｃｍ7", U"E!0G0B!0C"},
    {U"ＣＭ7", U"E0G0B0C"},
    {U"Ｄ", U"F#0A0D"},
    {U"Ｄｍ", U"F0A0D"},
    {U"Ｄ7", U"F#0A0上C0下D"},
    {U"Ｄｍ7", U"F0A0上C0下D"},
    {U"ＤＭ7", U"F#0A0上C#0下D"},
    {U"Ｅ", U"G#0B0E"},
    {U"Ｅｍ", U"G0B0E"},
    {U"Ｅ7", U"G#0B0D0E"},
    {U"Ｅｍ7", U"G0B0D0E"},
    {U"ＥＭ7", U"G#0B0D#0E"},
    {U"Ｆ", U"A0上C0下F"},
    {U"Ｆｍ", U"A!0上C0下F"},
    {U"Ｆ7", U"A0上C0下E!0F"},
    {U"Ｆｍ7", U"A!0上C0下E!0F"},
    {U"ＦＭ7", U"A0上C0下E0F"},
    {U"Ｇ", U"B0D0G"},
    {U"Ｇｍ", U"B!0D0G"},
    {U"Ｇ7", U"B0D0F0G"},
    {U"Ｇｍ7", U"B!0D0F0G"},
    {U"ＧＭ7", U"B0D0F#0G"},

    {U"Ａ", U"上C#0下E0A"},
    {U"Ａｍ", U"上C0下E0A"},
    {U"Ａ7", U"上C#0下E0G0A"},
    {U"Ａｍ7", U"上C0下E0G0A"},
    {U"ＡＭ7", U"上C#0下E0G#0A"},
    {U"Ｂ", U"D#0F#0B"},
    {U"Ｂｍ", U"D0F#0B"},
    {U"Ｂ7", U"D#0F#0A0B"},
    {U"Ｂｍ7", U"D0F#0A0B"},
    {U"ＢＭ7", U"D#0F#0A#0B"},
    {U"Ｂ!", U"D0F0B!"},
    {U"Ｂ!ｍ", U"D!0F0B!"},
    {U"Ｂ!7", U"D0F0A!0B!"},
    {U"Ｂ!ｍ7", U"D!0F0A!0B!"},
    {U"Ｂ!Ｍ7", U"D0F0A0B!"},
    {U"Ｅ!", U"G0B!0E!"},
    {U"Ｅ!ｍ", U"G!0B!0E!"},
    {U"Ｅ!7", U"G0B!0上D!0下E!"},
    {U"Ｅ!ｍ7", U"G!0B!0上D!0下E!"},
    {U"Ｅ!Ｍ7", U"G0B!0上D0下E!"},
    {U"Ａ!", U"~E!0上C0下A!"},
    {U"Ａ!ｍ", U"~E!0B0A!"},
    {U"Ａ!7", U"~E!0G!0上C0下A!"},
    {U"Ａ!ｍ7", U"~E!0G!0B0A!"},
    {U"Ａ!Ｍ7", U"~E!0G0上C0下A!"},
};

// 73 instrument names and 10 roots of five chords each.
static_assert(std::size(kRewriteTable) == 73 + 50);
static_assert(kStockDrumPattern.size() == 127);

}  // namespace gakufu::names

#endif  // GAKUFU_SCORE_NAME_TABLE_H_

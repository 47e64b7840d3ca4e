// The notes each instrument can play: a practical range for every General
// MIDI program, and for the school instruments a score names (soprano and
// alto recorder, the 32-key 鍵盤ハーモニカ). Data only: a range is changed
// here, and the check's hint and the page read it from here.
#ifndef GAKUFU_CHECK_INSTRUMENT_RANGES_H_
#define GAKUFU_CHECK_INSTRUMENT_RANGES_H_

#include <cstdint>
#include <string_view>

namespace gakufu {

struct InstrumentRange {
  std::uint8_t first_program;  // the programs it covers, counted from 0
  std::uint8_t last_program;
  std::uint8_t low;            // the lowest and highest key it sounds
  std::uint8_t high;
  std::string_view name;       // as a child calls it
};

// By program, every program once. Sounding pitch, as the file plays it:
// the soprano recorder sounds an octave above its written notes, so a part
// for it written at the treble staff's pitch is an octave too low. Sounds
// and effects take every key.
inline constexpr InstrumentRange kProgramRanges[] = {
    {0, 3, 21, 108, "ピアノ"},
    {4, 5, 28, 103, "エレクトリックピアノ"},
    {6, 6, 29, 89, "チェンバロ"},
    {7, 7, 36, 96, "クラビネット"},
    {8, 8, 60, 108, "チェレスタ"},
    {9, 9, 79, 108, "グロッケン"},
    {10, 10, 60, 96, "オルゴール"},
    {11, 11, 53, 89, "ビブラフォン"},
    {12, 12, 45, 96, "マリンバ"},
    {13, 13, 65, 108, "シロフォン"},
    {14, 14, 60, 77, "チューブラーベル"},
    {15, 15, 48, 88, "ダルシマー"},
    {16, 18, 24, 96, "オルガン"},
    {19, 19, 21, 108, "パイプオルガン"},
    {20, 20, 36, 96, "リードオルガン"},
    {21, 21, 41, 93, "アコーディオン"},
    {22, 22, 60, 96, "ハーモニカ"},
    {23, 23, 41, 93, "アコーディオン"},
    {24, 25, 40, 83, "ギター"},
    {26, 31, 40, 86, "エレキギター"},
    {32, 37, 28, 67, "ベース"},
    {38, 39, 24, 72, "シンセベース"},
    {40, 40, 55, 103, "バイオリン"},
    {41, 41, 48, 91, "ビオラ"},
    {42, 42, 36, 76, "チェロ"},
    {43, 43, 28, 67, "コントラバス"},
    {44, 45, 28, 103, "弦楽器"},
    {46, 46, 24, 103, "ハープ"},
    {47, 47, 40, 57, "ティンパニ"},
    {48, 51, 28, 103, "弦合奏"},
    {52, 54, 48, 81, "声"},
    {55, 55, 0, 127, "オーケストラヒット"},
    {56, 56, 54, 86, "トランペット"},
    {57, 57, 40, 72, "トロンボーン"},
    {58, 58, 28, 58, "チューバ"},
    {59, 59, 54, 82, "トランペット"},
    {60, 60, 34, 77, "ホルン"},
    {61, 61, 34, 86, "金管合奏"},
    {62, 63, 36, 96, "シンセブラス"},
    {64, 64, 56, 87, "ソプラノサックス"},
    {65, 65, 49, 81, "アルトサックス"},
    {66, 66, 44, 76, "テナーサックス"},
    {67, 67, 36, 69, "バリトンサックス"},
    {68, 68, 58, 91, "オーボエ"},
    {69, 69, 52, 84, "イングリッシュホルン"},
    {70, 70, 34, 75, "ファゴット"},
    {71, 71, 50, 94, "クラリネット"},
    {72, 72, 74, 108, "ピッコロ"},
    {73, 73, 60, 96, "フルート"},
    {74, 74, 72, 98, "ソプラノリコーダー"},
    {75, 75, 60, 96, "パンフルート"},
    {76, 76, 60, 84, "びんをふいた音"},
    {77, 77, 55, 84, "尺八"},
    {78, 78, 72, 108, "ホイッスル"},
    {79, 79, 60, 89, "オカリナ"},
    {80, 103, 0, 127, "シンセサイザー"},
    {104, 104, 48, 84, "シタール"},
    {105, 105, 48, 84, "バンジョー"},
    {106, 106, 50, 86, "三味線"},
    {107, 107, 48, 91, "琴"},
    {108, 108, 60, 88, "カリンバ"},
    {109, 109, 67, 81, "バグパイプ"},
    {110, 110, 55, 103, "フィドル"},
    {111, 111, 60, 88, "シャナイ"},
    {112, 127, 0, 127, "効果音"},
};

// A school instrument: the word written right before an instrument name
// that makes it this one ("そぷらの" before りこーだー), in hiragana.
struct SchoolInstrument {
  std::uint8_t program;
  std::u32string_view before;
  std::uint8_t low;
  std::uint8_t high;
  std::string_view name;
};

inline constexpr SchoolInstrument kSchoolInstruments[] = {
    {74, U"そぷらの", 72, 98, "ソプラノリコーダー"},
    {74, U"あると", 65, 91, "アルトリコーダー"},
    {22, U"けんばん", 53, 84, "鍵盤ハーモニカ"},
    {22, U"鍵盤", 53, 84, "鍵盤ハーモニカ"},
};

// The range of `program` (0 to 127).
const InstrumentRange& RangeOfProgram(int program);

}  // namespace gakufu

#endif  // GAKUFU_CHECK_INSTRUMENT_RANGES_H_

// The notation's command words, each stated once: how a score writes it and
// how the compiler meets it after folding, the number window after it, the
// values it takes and the one it starts from, and what it does, in words
// for a child. The compiler reads its words and bounds from here; the
// check's refusals, the playground's help and hover and the words' JSON
// are made from the same rows.
#ifndef GAKUFU_MIDI_COMMAND_WORDS_H_
#define GAKUFU_MIDI_COMMAND_WORDS_H_

#include <cstddef>
#include <string_view>

#include "midi/track_compiler.h"
#include "score/notation.h"

namespace gakufu {

// How a command decides whether its number does anything.
enum class Accepts {
  kNoNumber,      // the word takes no number
  kWholeBelow,    // low <= n, and n made whole is below high
  kOpenInterval,  // low < n < high, fractions kept (the tempo)
  kKeySignature,  // low <= n < 13 (a fraction raises by part of a
                  // semitone), or 13, or 14 exactly
  kClosed,        // low <= n <= high (the octave number)
};

struct CommandWord {
  // As a score writes it, in UTF-8 for texts and JSON.
  std::string_view word;
  // As the compiler meets it, after the reader's folding ("ー" is "+" and
  // the "ら" of こーらす the rest "A").
  std::u32string_view folded;
  // The value the check names when a number is refused; kNone: none.
  CommandValue value = CommandValue::kNone;
  // Characters of the number read after the word.
  std::size_t window = 0;
  Accepts accepts = Accepts::kNoNumber;
  double low = 0;
  double high = 0;
  // The numbers it takes, as a child writes them: what a refusal quotes.
  std::string_view range = {};
  // Where the numbers it takes are more than the range says (fractions),
  // said for the help and the hover.
  std::string_view range_note = {};
  // The value every part starts from, as a score writes it ("": the
  // player's own setting, which the file leaves alone).
  std::string_view initial = {};
  std::string_view meaning = {};
  // A few notes that show it, for the help (one click plays them).
  std::string_view example = {};
};

// In the order the help lists them.
inline constexpr CommandWord kCommandWords[] = {
    {.word = "てんぽ", .folded = U"てんぽ", .value = CommandValue::kTempo,
     .window = 4, .accepts = Accepts::kOpenInterval, .low = 39, .high = 321,
     .range = "40〜320",
     .range_note = "39 より大きく 321 より小さければ、39.5 のような小数も",
     .initial = "120", .meaning = "テンポ（１分間の４分音符の数）",
     .example = "てんぽ90 どれみ"},
    {.word = "楽器", .folded = U"楽器", .value = CommandValue::kProgram,
     .window = 4, .accepts = Accepts::kWholeBelow, .low = 0, .high = 128,
     .range = "0〜127", .initial = "0", .meaning = "楽器（音色）を番号で選びます",
     .example = "楽器40 どれみ"},
    {.word = "音量", .folded = U"音量", .value = CommandValue::kVolume,
     .window = 4, .accepts = Accepts::kWholeBelow, .low = 0, .high = 128,
     .range = "0〜127", .meaning = "パートの音量", .example = "音量60 どれみ"},
    {.word = "残響", .folded = U"残響", .value = CommandValue::kReverb,
     .window = 2, .accepts = Accepts::kWholeBelow, .low = 0, .high = 8,
     .range = "0〜7", .meaning = "残響（リバーブ）の深さ",
     .example = "残響6 どれみ"},
    {.word = "ぱん", .folded = U"ぱん", .value = CommandValue::kPan,
     .window = 2, .accepts = Accepts::kWholeBelow, .low = 0, .high = 8,
     .range = "0〜7", .meaning = "左右の位置（0 左・4 まん中・7 右）",
     .example = "ぱん0 どれみ"},
    {.word = "こーらす", .folded = U"こ+Aす", .value = CommandValue::kChorus,
     .window = 2, .accepts = Accepts::kWholeBelow, .low = 0, .high = 8,
     .range = "0〜7", .meaning = "コーラス効果の深さ",
     .example = "こーらす5 どれみ"},
    {.word = "幅", .folded = U"幅", .value = CommandValue::kGate, .window = 2,
     .accepts = Accepts::kWholeBelow, .low = 0, .high = 8, .range = "0〜7",
     .initial = "6",
     .meaning = "音の長さのうち鳴らす割合（0 短い〜7 切れ目なし）",
     .example = "幅1 どれみふぁそ"},
    {.word = "調性", .folded = U"調性", .value = CommandValue::kKey,
     .window = 4, .accepts = Accepts::kKeySignature, .low = 0, .high = 14,
     .range = "0〜14", .initial = "6",
     .meaning = "調（6 がそのまま、7 で半音上。13 で ら し み を♭、14 でもどす）",
     .example = "調性8 どれみ"},
    {.word = "おく", .folded = U"おく", .value = CommandValue::kOctaveAboveNine,
     .window = 3, .accepts = Accepts::kClosed, .low = 0, .high = 9,
     .range = "0〜9", .initial = "5", .meaning = "オクターブを番号で決めます",
     .example = "おく4 どみそ"},
    {.word = "長", .folded = U"長",
     .meaning = "長さを書かない音符の長さ（長4 で４分音符）", .example = "長4 どれみ"},
    {.word = "間", .folded = U"間",
     .meaning = "ほんのわずかなすき間（曲の長さは変わりません）",
     .example = "楽器40 間 どれみ"},
    {.word = "りずむ", .folded = kRhythmWord,
     .meaning = "このパートをドラムにします", .example = "りずむ ばす4すね4"},
    {.word = "ばんく", .folded = U"ばんく", .window = 3,
     .meaning = "音色のバンク（ばんく変更 で、番号の上位と下位を切りかえます）",
     .example = "ばんく1 楽器40 どれみ"},
    {.word = "強強", .folded = U"強強", .meaning = "音の強さ（いちばん強い）",
     .example = "強強 どれみ"},
    {.word = "強", .folded = U"強", .meaning = "音の強さ（はじめはこの強さ）",
     .example = "弱 どれみ 強 そ2"},
    {.word = "やや強", .folded = U"やや強", .meaning = "音の強さ",
     .example = "やや強 どれみ"},
    {.word = "やや弱", .folded = U"やや弱", .meaning = "音の強さ",
     .example = "やや弱 どれみ"},
    {.word = "弱", .folded = U"弱", .meaning = "音の強さ", .example = "弱 どれみ"},
    {.word = "弱弱", .folded = U"弱弱", .meaning = "音の強さ（いちばん弱い）",
     .example = "弱弱 どれみ"},
};

// The row of a command that takes a number; compiling stops at a value
// that no row names.
consteval const CommandWord& CommandWordOf(CommandValue value) {
  for (const CommandWord& word : kCommandWords)
    if (word.value == value) return word;
  throw "no command word takes this value";
}

// The row of a word, as the compiler meets it.
consteval const CommandWord& CommandWordFolded(std::u32string_view folded) {
  for (const CommandWord& word : kCommandWords)
    if (word.folded == folded) return word;
  throw "not a command word";
}

// The dynamics words, the note-on velocity each sets and the mark the
// sheet music prints for it.
struct DynamicsWord {
  std::u32string_view word;
  int velocity;
  std::string_view mark;
};
inline constexpr DynamicsWord kDynamicsWords[] = {
    {.word = U"弱弱", .velocity = 32, .mark = "pp"},
    {.word = U"弱", .velocity = 52, .mark = "p"},
    {.word = U"やや弱", .velocity = 72, .mark = "mp"},
    {.word = U"やや強", .velocity = 87, .mark = "mf"},
    {.word = U"強", .velocity = 107, .mark = "f"},
    {.word = U"強強", .velocity = 127, .mark = "ff"},
};
// Looked up while compiling: a misspelt word does not build.
consteval int Velocity(std::u32string_view word) {
  for (const DynamicsWord& dynamics : kDynamicsWords)
    if (dynamics.word == word) return dynamics.velocity;
  throw "not a dynamics word";
}
// Every part starts at the velocity of "強".
inline constexpr int kInitialVelocity = Velocity(U"強");

// Whether a command's number does something, by its row: the compiler's
// own test.
inline bool AcceptsNumber(const CommandWord& word, double n) {
  switch (word.accepts) {
    case Accepts::kNoNumber:
      return true;
    case Accepts::kWholeBelow: {
      if (!(n >= word.low && n < word.high)) return false;
      return MakeWhole(n) < word.high;
    }
    case Accepts::kOpenInterval:
      return n > word.low && n < word.high;
    case Accepts::kKeySignature:
      return (n >= word.low && n < 13) || n == 13 || n == word.high;
    case Accepts::kClosed:
      return n >= word.low && n <= word.high;
  }
  return false;
}

}  // namespace gakufu

#endif  // GAKUFU_MIDI_COMMAND_WORDS_H_

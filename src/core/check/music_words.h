// Pitches, note values and lengths in the words a child knows: ドレミ with
// the octave, note values and beats, never key numbers or ticks.
#ifndef GAKUFU_CHECK_MUSIC_WORDS_H_
#define GAKUFU_CHECK_MUSIC_WORDS_H_

#include <string>

namespace gakufu {

// The key's name in ドレミ with its octave as in scientific pitch (key 60,
// the score's starting "ど", is ド4); black keys as sharps: ファ#3.
std::string PitchName(int key);

// The note value that `ticks` (96 a quarter note) is written as: "4分音符",
// "付点8分音符", "3連符の4分音符"; other lengths (ties) in beats: "5 拍".
std::string NoteValueText(double ticks);

// A length in quarter-note beats: "4 拍", "3 拍半", "半拍",
// "2 と 4分の1 拍"; what is no whole sixteenth is rounded: "約 1.3 拍".
std::string BeatsText(double ticks);

}  // namespace gakufu

#endif  // GAKUFU_CHECK_MUSIC_WORDS_H_

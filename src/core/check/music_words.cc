// Pitches and lengths in words.
#include "check/music_words.h"

#include <array>
#include <cmath>
#include <string_view>

#include "check/number_text.h"

namespace gakufu {
namespace {

// Indexed by key % 12, so black keys take the sharp of the white key below: key 61 gives ド#.
constexpr std::array<std::string_view, 12> kPitchNames = {
    "ド", "ド#", "レ", "レ#", "ミ", "ファ", "ファ#", "ソ", "ソ#", "ラ", "ラ#", "シ"};

struct NoteValueName {
  double ticks;
  std::string_view name;
};

// Every length a single length of the notation writes (a digit, "16",
// "32", with "3" or "5" after it), by its ticks.
constexpr NoteValueName kNoteValueNames[] = {
    {384, "全音符"},          {576, "付点全音符"},
    {192, "2分音符"},         {288, "付点2分音符"},
    {96, "4分音符"},          {144, "付点4分音符"},
    {48, "8分音符"},          {72, "付点8分音符"},
    {24, "16分音符"},         {36, "付点16分音符"},
    {12, "32分音符"},         {18, "付点32分音符"},
    {256, "3連符の全音符"},   {128, "3連符の2分音符"},
    {64, "3連符の4分音符"},   {32, "3連符の8分音符"},
    {16, "3連符の16分音符"},  {8, "3連符の32分音符"},
};

// Lengths are doubles, so a tolerance lets values computed in floating point still match a table
// entry or a whole sixteenth.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

std::string PitchName(int key) {
  if (key < 0 || key > 127) return "?";
  // The octave is key / 12 - 1: key 60 gives ド4, key 21 gives ラ0.
  return std::string(kPitchNames[static_cast<std::size_t>(key % 12)]) +
         std::to_string(key / 12 - 1);
}

std::string NoteValueText(double ticks) {
  // A length that matches no table entry, such as a tie of 480 ticks, falls through: BeatsText
  // gives "5 拍", and "分" is appended.
  for (const NoteValueName& value : kNoteValueNames)
    if (Near(ticks, value.ticks)) return std::string(value.name);
  return BeatsText(ticks) + "分";
}

std::string BeatsText(double ticks) {
  constexpr double kSixteenth = 24;
  const double sixteenths = ticks / kSixteenth;
  const double whole = std::round(sixteenths);
  // ticks / 9.6 counts tenths of a beat: 130 ticks rounds to 14, shown as "約 1.4 拍".
  if (!Near(sixteenths, whole) || whole < 0) {
    return "約 " + NumberText(std::round(ticks / 9.6) / 10) + " 拍";
  }
  const long long count = static_cast<long long>(whole);
  const long long beats = count / 4;
  const std::string number = std::to_string(beats);
  // The remainder picks the quarter-beat fraction: 120 ticks is 5 sixteenths, so "1 と 4分の1 拍".
  switch (count % 4) {
    case 0:
      return number + " 拍";
    case 2:
      return beats == 0 ? "半拍" : number + " 拍半";
    case 1:
      return beats == 0 ? "4分の1 拍" : number + " と 4分の1 拍";
    default:
      return beats == 0 ? "4分の3 拍" : number + " と 4分の3 拍";
  }
}

}  // namespace gakufu

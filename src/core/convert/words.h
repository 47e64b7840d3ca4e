// The notation's words as a beginner learns them: the instrument, drum and
// chord names a score may write and the values each command takes, read
// from the tables the stages themselves use, for the check's messages and
// the playground's help.
#ifndef GAKUFU_CONVERT_WORDS_H_
#define GAKUFU_CONVERT_WORDS_H_

#include <span>
#include <string>
#include <string_view>

#include "midi/track_compiler.h"

namespace gakufu {

// A command whose value can be refused, as the score writes it, and the
// values it takes.
struct CommandRange {
  CommandValue value;
  std::string_view word;
  std::string_view range;
};
std::span<const CommandRange> CommandRanges();

// Every name and command word as JSON: {"instruments": [{"name", "program"}],
// "drums": [{"name", "key"}], "chords": [name], "commands": [{"word",
// "range"}]}, names as a score writes them, programs counted from 0; a drum
// whose name holds an instrument name has "without_rewriting": true (it is
// read as a drum only with name rewriting switched off).
std::string NotationWordsJson();

}  // namespace gakufu

#endif  // GAKUFU_CONVERT_WORDS_H_

// The notation's words as a beginner learns them: the instrument, drum and
// chord names a score may write and the values each command takes, read
// from the tables the stages themselves use, for the check's messages and
// the playground's help.
#ifndef GAKUFU_CONVERT_WORDS_H_
#define GAKUFU_CONVERT_WORDS_H_

#include <string>

namespace gakufu {

// Every name and command word as JSON: {"instruments": [{"name", "program"}],
// "drums": [{"name", "key"}], "chords": [name], "commands": [{"word",
// "range", "range_note", "initial", "meaning", "example"}]} (the command
// words in the order the help lists them, a field left out where a word
// has none), names as a score writes them, programs counted from 0; a drum
// whose name holds an instrument name has "without_rewriting": true (it is
// read as a drum only with name rewriting switched off).
std::string NotationWordsJson();

}  // namespace gakufu

#endif  // GAKUFU_CONVERT_WORDS_H_

// The track compiler: each non-empty part from 1 to 16 becomes one track
// chunk of notes and commands.
#ifndef GAKUFU_MIDI_TRACK_COMPILER_H_
#define GAKUFU_MIDI_TRACK_COMPILER_H_

#include "midi/smf_writer.h"
#include "score/part_table.h"

namespace gakufu {

// Every text must end with the part tail of the phrase pass.
void CompileParts(const PartTable& parts, SmfWriter& writer);

}  // namespace gakufu

#endif  // GAKUFU_MIDI_TRACK_COMPILER_H_

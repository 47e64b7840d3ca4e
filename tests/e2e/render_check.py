#!/usr/bin/python3
"""A real synthesizer plays the bundled examples: fluidsynth renders each
converted file with a General MIDI sound font, and the sound must last as
long as the music and not be silent — also for the drum part alone.

Usage: render_check.py GAKUFU_BINARY EXAMPLES_DIR SOUND_FONT
"""
import array
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile
import wave

import mido

RATE = 22050


def render(midi_path, sound_font, wav_path):
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE),
                    "-F", str(wav_path), sound_font, str(midi_path)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with wave.open(str(wav_path)) as w:
        samples = array.array("h", w.readframes(w.getnframes()))
        return w.getnframes() / w.getframerate(), samples


def loudness(samples, start_s, end_s):
    """Root mean square of the stereo samples between two times."""
    part = samples[int(start_s * RATE) * 2:int(end_s * RATE) * 2]
    return math.sqrt(sum(s * s for s in part) / len(part)) if part else 0.0


def main():
    binary, examples, sound_font = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        for score in sorted(examples.glob("*楽譜.txt")):
            copy = work / score.name
            shutil.copy(score, copy)
            subprocess.run([binary, "!" + str(copy)], check=True)
            midi_path = work / (score.name[:-6] + "演奏.mid")
            length = mido.MidiFile(midi_path).length
            seconds, samples = render(midi_path, sound_font, work / "all.wav")
            level = loudness(samples, 0, length)
            print(f"{score.name}: {length:.1f} s of music, {seconds:.1f} s rendered, level {level:.0f}")
            if seconds < length or level < 100:
                failures.append(f"{score.name}: rendered {seconds:.1f} s at level {level:.0f}")

            # The rhythm channel on its own: drums must sound too.
            midi = mido.MidiFile(midi_path)
            drum_tracks = [t for t in midi.tracks
                           if any(getattr(m, "channel", None) == 9 and m.type == "note_on"
                                  and m.velocity > 0 for m in t)]
            if "ぱーと10" in score.read_text(encoding="utf-8") and not drum_tracks:
                failures.append(f"{score.name}: part 10 is not on the rhythm channel")
            if drum_tracks:
                alone = mido.MidiFile(type=1, ticks_per_beat=midi.ticks_per_beat)
                alone.tracks.append(midi.tracks[0])
                alone.tracks.extend(drum_tracks)
                alone.save(work / "drums.mid")
                _, drum_samples = render(work / "drums.mid", sound_font, work / "drums.wav")
                drum_level = loudness(drum_samples, 0, length)
                print(f"  drums alone: level {drum_level:.0f}")
                if drum_level < 100:
                    failures.append(f"{score.name}: the drums are silent")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""An independent reader agrees: every bundled example converts into a file
that mido parses, and the notes of 春楽譜.txt fall where the score puts them.

Usage: mido_check.py GAKUFU_BINARY EXAMPLES_DIR
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

import mido


def absolute_events(track):
    """(tick, message) pairs with the deltas summed."""
    tick = 0
    for message in track:
        tick += message.time
        yield tick, message


def main():
    binary, examples = sys.argv[1], pathlib.Path(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        scores = sorted(examples.glob("*楽譜.txt"))
        if not scores:
            failures.append("no example scores found")
        for score in scores:
            copy = work / score.name
            shutil.copy(score, copy)
            subprocess.run([binary, "!" + str(copy)], check=True)
            midi_path = work / (score.name[:-6] + "演奏.mid")
            midi = mido.MidiFile(midi_path)  # raises on a malformed file
            if midi.type != 1 or midi.ticks_per_beat != 96:
                failures.append(f"{score.name}: type {midi.type}, division {midi.ticks_per_beat}")
            if not midi.tracks:
                failures.append(f"{score.name}: no tracks")
            print(f"{score.name}: {len(midi.tracks)} tracks, {midi.length:.1f} s")

        # 春: part 1 at tempo 96 on program 0; quarter = 96 ticks.
        spring = mido.MidiFile(work / "春演奏.mid")
        ons = [(t, m.note) for t, m in absolute_events(spring.tracks[0])
               if m.type == "note_on" and m.velocity > 0]
        expected = list(zip(
            [0, 96, 192, 288, 384, 480, 576, 768, 816, 864, 912, 960, 1056,
             1152, 1248, 1344],
            [60, 62, 64, 60, 64, 65, 67, 67, 69, 67, 65, 64, 60, 62, 67, 60]))
        if ons != expected:
            failures.append(f"春 part 1 notes: {ons}")
        # Each note sounds 92 percent of its length (a quarter: 88 ticks).
        offs = [t for t, m in absolute_events(spring.tracks[0])
                if m.type == "note_off" and m.note == 62]
        if offs[:1] != [96 + 88]:
            failures.append(f"春 first れ ends at {offs[:1]}")
        tempos = [m.tempo for m in spring.tracks[0] if m.type == "set_tempo"]
        if tempos != [625000]:
            failures.append(f"春 tempo {tempos}")
        bass = [(t, m.note) for t, m in absolute_events(spring.tracks[1])
                if m.type == "note_on" and m.velocity > 0]
        if bass[:3] != [(0, 48), (192, 55), (384, 48)] or len(bass) != 8:
            failures.append(f"春 part 2 notes: {bass}")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

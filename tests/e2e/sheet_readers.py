#!/usr/bin/env python3
"""gakufu's sheet music read by programs nobody here wrote.

For every score in FOLDER (files *楽譜.txt; a name starting with "#" is
converted without name rewriting), gakufu writes its MIDI file and its
MusicXML. MuseScore 3 (headless) opens each MusicXML and exports MIDI
(and, for the scores named in --pdf, a PDF); its notes, key and onset, must
be gakufu's own. LilyPond's musicxml2ly must read each file without an
error. Prints one line per score and exits 1 on any difference.

usage: sheet_readers.py GAKUFU FOLDER [--pdf NAME...]
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import mido

GAKUFU_DIVISION = 96


def notes_of(path):
    """(onset in quarters, key) of every sounding note-on, by time; a key
    sounded twice at once in a track is one note (sheet music draws it
    once)."""
    midi = mido.MidiFile(path)
    notes = set()
    for number, track in enumerate(midi.tracks):
        tick = 0
        for message in track:
            tick += message.time
            if message.type == 'note_on' and message.velocity > 0:
                notes.add((number, tick, message.note))
    return sorted((tick / midi.ticks_per_beat, key) for _, tick, key in notes)


def exact(score_text, xml):
    """Whether every onset is whole ticks in both files: no length of a
    triplet of triplets (which the MIDI file rounds note by note) and no
    gap, which shifts notes by 3 ticks until a later note takes them back."""
    if '間' in score_text:
        return False
    for duration in re.findall(r'<duration>(\d+)</duration>', xml):
        if int(duration) % 3:
            return False
    return True


def compare(ours, theirs, strict):
    if len(ours) != len(theirs):
        return f'{len(theirs)} notes, gakufu {len(ours)}'
    if strict:
        a = sorted((round(t * GAKUFU_DIVISION), k) for t, k in ours)
        b = sorted((round(t * GAKUFU_DIVISION), k) for t, k in theirs)
        for x, y in zip(a, b):
            if x != y:
                return f'note at tick {y[0]} key {y[1]}, gakufu tick {x[0]} key {x[1]}'
        return None
    # Within a little of each other, as the file rounds: the same keys.
    if sorted(k for _, k in ours) != sorted(k for _, k in theirs):
        return 'other keys'
    for (t1, _), (t2, _) in zip(ours, theirs):
        if abs(t1 - t2) > 0.25 + t1 / 50:
            return f'onset {t2:.3f} against {t1:.3f}'
    return None


def main():
    gakufu, folder = sys.argv[1], sys.argv[2]
    pdf = set(sys.argv[sys.argv.index('--pdf') + 1:]) if '--pdf' in sys.argv else set()
    scores = sorted(n for n in os.listdir(folder) if n.endswith('楽譜.txt'))
    jobs = []
    expected = {}
    failures = 0
    for index, name in enumerate(scores):
        path = os.path.join(folder, name)
        rewrite = not name.startswith('#')
        prefix = '' if rewrite else '#'
        play_off = '!' if rewrite else '-'
        subprocess.run([gakufu, play_off + path], check=True, capture_output=True)
        # ドレミ under the notes on a third of the scores each way, so that
        # the readers take the lyric lines too.
        names = [[], ['--doremi', '音名'], ['--doremi', '階名']][index % 3]
        made = subprocess.run([gakufu, '--musicxml', *names, prefix + path], capture_output=True, text=True)
        if made.returncode != 0:
            print(f'FAIL {name}: gakufu --musicxml: {made.stderr.strip()}')
            failures += 1
            continue
        stem = path[:-len('楽譜.txt')]
        job = {'in': stem + '五線譜.musicxml', 'out': [stem + '.musescore.mid']}
        if name in pdf:
            job['out'].append(stem + '.musescore.pdf')
        jobs.append(job)
        expected[name] = stem
    with tempfile.NamedTemporaryFile('w', suffix='.json', delete=False) as job_file:
        json.dump(jobs, job_file, ensure_ascii=False)
    environment = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    run = subprocess.run(['musescore3', '-j', job_file.name], capture_output=True, text=True, env=environment)
    os.unlink(job_file.name)
    # MuseScore names what it refuses ("Error at line ..."); its notes on a
    # drum chord's instruments ("element already exists") are not refusals.
    refused = [line for line in run.stderr.splitlines() if re.search(r'\berror\b|incomplete|corrupt', line, re.I)]
    if run.returncode != 0 or refused:
        print('FAIL MuseScore:', run.returncode, *refused[:20], sep='\n  ')
        failures += 1
    for name, stem in expected.items():
        xml_path = stem + '五線譜.musicxml'
        theirs_path = stem + '.musescore.mid'
        if not os.path.exists(theirs_path):
            print(f'FAIL {name}: MuseScore wrote no MIDI file')
            failures += 1
            continue
        with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as score:
            text = score.read()
        with open(xml_path, encoding='utf-8') as xml:
            strict = exact(text, xml.read())
        ours = notes_of(stem + '演奏.mid')
        # For the Verovio check (web/tests/verovio_check.mjs).
        with open(stem + '.notes.json', 'w') as out:
            json.dump({'strict': strict, 'notes': ours}, out)
        difference = compare(ours, notes_of(theirs_path), strict)
        if name in expected and name in pdf and not os.path.getsize(stem + '.musescore.pdf'):
            difference = difference or 'empty PDF'
        lily = subprocess.run(['musicxml2ly', '--output=' + stem + '.ly', xml_path], capture_output=True, text=True)
        lily_errors = [l for l in lily.stderr.splitlines() if re.search(r'error|Traceback', l, re.I)]
        if lily.returncode != 0 or lily_errors:
            difference = (difference + '; ' if difference else '') + 'musicxml2ly: ' + ' '.join(lily_errors[:3])
        if difference:
            print(f'FAIL {name}: {difference}')
            failures += 1
        else:
            print(f'ok   {name} ({"exact" if strict else "within rounding"})')
    print(f'{len(expected)} scores read by MuseScore 3 and musicxml2ly, {failures} failed')
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()

// What is marked while the music plays: each note's text, kept on it
// through edits, the notes sounding at a moment, and where the music
// starts on the staff.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ChangeSet, EditorState } from '@codemirror/state';
import { bankText, mapRanges, noteRanges, soundingRanges, staffOffset } from '../../src/playback.js';
import { notesOf } from './notes.mjs';

const docOf = (text) => EditorState.create({ doc: text }).doc;
const pairs = ({ from, to }) => Array.from(from, (f, i) => [f, to[i]]);

// ぱーと1 / 𝄞ど4れ4- / ば — offsets: line 2 starts at 5, ど at 7, れ at 9.
const doc = docOf('ぱーと1\n𝄞ど4れ4-\nば');
const notes = notesOf([
  { at: [2, 2], end: [2, 4] },  // ど4
  { at: [2, 4], end: [2, 7] },  // れ4- (tied on)
  { at: [3, 1] },               // no end: its letter
  {},                           // no text made it (a part's tail)
]);

test('each note\'s text runs from its letter to its end, code points counted, at least one character', () => {
  assert.deepEqual(pairs(noteRanges(doc, notes)), [[7, 9], [9, 12], [13, 14], [-1, 0]]);
});

test('the notes\' text follows the edits made while playing: moved, trimmed, or no longer marked', () => {
  const cases = [
    [{ from: 0, insert: 'て' }, [[8, 10], [10, 13]], 'text typed before moves them'],
    [{ from: 9, insert: 'み' }, [[7, 9], [10, 13]], 'text typed between two stays outside both'],
    [{ from: 7, to: 9 }, [[-1, 9], [7, 10]], 'a note whose text is deleted is marked no more'],
    [{ from: 10, to: 12 }, [[7, 9], [9, 10]], 'a note half deleted keeps the rest'],
  ];
  for (const [change, expected, why] of cases) {
    const ranges = noteRanges(doc, notes);
    mapRanges(ranges, ChangeSet.of(change, doc.length));
    assert.deepEqual(pairs(ranges).slice(0, 2), expected, why);
  }
});

test('the notes sounding at a moment are marked in text order, within the text', () => {
  const ranges = { from: Int32Array.of(20, 3, -1, 30, 5), to: Int32Array.of(22, 4, 0, 36, 6) };
  const starts = [0, 1, 0, 0, 1];
  const ends = [2, 2, 2, 2, 1.5];
  // At 1 s: all but the unwritten note; the last text runs past the end.
  assert.deepEqual(soundingRanges(ranges, starts, ends, 1, 32),
    [{ from: 3, to: 4 }, { from: 5, to: 6 }, { from: 20, to: 22 }, { from: 30, to: 32 }]);
  // A note sounds from its start up to, not at, its end; text past the
  // end of an edited text is not marked.
  assert.deepEqual(soundingRanges(ranges, starts, ends, 1.5, 25), [{ from: 3, to: 4 }, { from: 20, to: 22 }]);
  assert.deepEqual(soundingRanges(ranges, starts, ends, 2, 40), []);
});

test('played from the caret, the staff starts at its time for the first note played, less that note\'s time', () => {
  const result = {
    division: 96,
    tempos: [{ tick: 0, microseconds: 1_000_000 }],  // 60 a minute: a second a beat
    notes: notesOf([{ start: 192, at: [2, 4] }, { start: 96, at: [2, 2] }, { start: 0 }]),
  };
  const asked = [];
  const onset = (at) => (asked.push(at), 5000);
  assert.equal(staffOffset(result, false, onset), 0, 'from the start, no offset');
  // The earliest note with a place: at 1 s in what plays, 5 s on the staff.
  assert.equal(staffOffset(result, true, onset), 4000);
  assert.deepEqual(asked, [{ line: 2, column: 2 }]);
  assert.equal(staffOffset(result, true, () => null), null, 'the staff cannot tell');
  assert.equal(staffOffset({ ...result, notes: notesOf([{ start: 0 }]) }, true, onset), null, 'no note has a place');
});

test('the sound bank\'s state is told, and a Play waiting for it is told too', () => {
  assert.equal(bankText('loading', 0.426, false), '音源を読み込み中… 42%');
  assert.equal(bankText('loading', 0.999, true), '音源の準備ができしだい再生します（読み込み中… 99%）');
  assert.equal(bankText('ready', 1, true), '音源の準備ができました');
  assert.equal(bankText('failed', 0.5, false), '音源を読み込めませんでした');
});

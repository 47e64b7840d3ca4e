// The track list's and the status line's words: lengths, counts and each
// part's instrument as the score would name it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatSeconds, instrumentOf, scoreSeconds, statusText, trackRows } from '../../src/tracks.js';
import { notesOf } from './notes.mjs';

const words = { instruments: [{ name: 'ぴあの', program: 0 }, { name: 'ばいおりん', program: 40 }] };
const track = (fields) => ({ part: 1, channel: 1, programs: [], notes: 3, seconds: 2, ...fields });

test('a length reads in seconds, minutes and hours, rounded to the second at each boundary', () => {
  const cases = [
    [0, '0秒'], [0.4, '0秒'], [59.4, '59秒'], [59.5, '1分00秒'], [65, '1分05秒'],
    [3599.4, '59分59秒'], [3599.5, '1時間00分00秒'], [3725, '1時間02分05秒'], [36000, '10時間00分00秒'],
  ];
  for (const [seconds, expected] of cases) assert.equal(formatSeconds(seconds), expected, `${seconds} s`);
});

test('a part\'s instrument is named as the score would write it, its General MIDI names beside', () => {
  const cases = [
    [track({ programs: [40] }), 'ばいおりん', 'General MIDI 40: Violin'],
    [track({ programs: [] }), 'ぴあの', 'General MIDI 0: Acoustic Grand Piano', 'none selected: the piano'],
    [track({ programs: [40, 0] }), 'ばいおりん・ぴあの', 'General MIDI 40: Violin\nGeneral MIDI 0: Acoustic Grand Piano'],
    [track({ programs: [127] }), '楽器127', 'General MIDI 127: Gunshot', 'the notation has no name for it'],
    [track({ channel: 10, programs: [40] }), 'ドラム', 'General MIDI のドラム（チャンネル 10）'],
  ];
  for (const [t, name, gm, why = name] of cases) assert.deepEqual(instrumentOf(t, words), { name, gm }, why);
  // Before the core's words arrive, every instrument by its number.
  assert.equal(instrumentOf(track({ programs: [40] }), null).name, '楽器40');
  assert.deepEqual(trackRows([track({ part: 3, channel: 3, programs: [40], notes: 12345, seconds: 75 })], words), [
    { part: 3, channel: 3, instrument: 'ばいおりん', gm: 'General MIDI 40: Violin', notes: '12,345', length: '1分15秒' },
  ]);
});

test('the status line counts parts, notes and bars, and gives the longest part\'s length', () => {
  const result = { tracks: [track({ seconds: 61 }), track({ part: 2, seconds: 3 })], notes: notesOf(Array(1234).fill({})) };
  assert.equal(statusText(result, 40), '2 パート・音符 1,234・40 小節・1分01秒');
  // No notes, no bars; no parts, no length.
  assert.equal(statusText({ tracks: [], notes: notesOf([]) }, 0), '0 パート・音符 0・0秒');
  assert.equal(scoreSeconds({ tracks: [] }), 0);
});

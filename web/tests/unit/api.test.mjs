// The page's script API over a converter that records what it is asked:
// what reaches the worker, and the result as the API promises it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { scriptApi } from '../../src/api.js';
import { notesOf } from './notes.mjs';

function pageWith(result) {
  const asked = [];
  const page = {
    converter: { convert: async (input, options) => (asked.push({ input, options }), result) },
    player: { ready: Promise.resolve(), level: 0.25 },
    caret: () => ({ line: 2, column: 3 }),
  };
  return { api: scriptApi(page), asked, page };
}

test('convert takes text or a file\'s bytes in any of their forms, and asks for every finding', async () => {
  const result = { midi: new Uint8Array([0x4d]), tracks: [], notes: notesOf([]), findings: [], milliseconds: 1 };
  const { api, asked } = pageWith(result);
  await api.convert('ぱーと1\nど');
  const bytes = Uint8Array.of(0x82, 0xc7);
  await api.convert(bytes, { rewrite: false, startAt: { line: 2, column: 1 } });
  await api.convert(bytes.buffer);
  await api.convert([0x82, 0xc7]);
  assert.deepEqual(asked[0], { input: { text: 'ぱーと1\nど' }, options: { rewrite: true, startAt: null, allFindings: true } });
  assert.deepEqual(asked[1].options, { rewrite: false, startAt: { line: 2, column: 1 }, allFindings: true });
  for (const { input } of asked.slice(1)) assert.deepEqual(input, { bytes: Uint8Array.of(0x82, 0xc7) });
});

test('convert gives every note as the check\'s JSON gives it, places null where there are none', async () => {
  const notes = notesOf([{ start: 96, length: 48, at: [2, 1], end: [2, 3], key: 62, part: 3, track: 2 }, { start: 0 }]);
  const { api } = pageWith({ midi: new Uint8Array(), tracks: [], notes, findings: [], milliseconds: 1 });
  const { notes: list } = await api.convert('x');
  assert.deepEqual(list, [
    { track: 2, part: 3, start_tick: 96, length_ticks: 48, key: 62, velocity: 100, at: { line: 2, column: 1 }, end: { line: 2, column: 3 }, recalled_at: null, recall: null },
    { track: 1, part: 1, start_tick: 0, length_ticks: 96, key: 60, velocity: 100, at: null, end: null, recalled_at: null, recall: null },
  ]);
});

test('the caret, the level and setText read through to the page as they are now', () => {
  const { api, page } = pageWith(null);
  let text = '';
  page.setText = (value) => { text = value; };
  api.setText(42);
  assert.equal(text, '42');
  assert.deepEqual(api.caret, { line: 2, column: 3 });
  page.caret = () => ({ line: 9, column: 1 });
  page.player.level = 0.5;
  assert.deepEqual([api.caret, api.level], [{ line: 9, column: 1 }, 0.5]);
});

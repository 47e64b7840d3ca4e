// The tempo map both ways, as the core's tempo events make it: the roll
// times its notes by it and the player's clock finds its tick by it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { tempoMap } from '../../src/smf.js';

const DIVISION = 96;

test('seconds at a tick and the tick at a second agree across tempo changes', () => {
  // 120 a minute, then 60 from the third beat, then two changes at one
  // tick: the later one (240) holds.
  const map = tempoMap([
    { tick: 192, microseconds: 1e6 },
    { tick: 384, microseconds: 5e5 },
    { tick: 384, microseconds: 25e4 },
  ], DIVISION);
  const cases = [
    [0, 0], [96, 0.5], [192, 1], [288, 2], [384, 3], [480, 3.25],
  ];
  for (const [tick, seconds] of cases) {
    assert.equal(map.secondsAt(tick), seconds, `tick ${tick}`);
    assert.equal(map.tickAt(seconds), tick, `${seconds} s`);
  }
});

test('without a tempo event a quarter note lasts half a second', () => {
  const map = tempoMap([], DIVISION);
  assert.equal(map.secondsAt(DIVISION * 4), 2);
  assert.equal(map.tickAt(2), DIVISION * 4);
});

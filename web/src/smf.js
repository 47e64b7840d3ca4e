// The notes as the core hands them over, and the tempo map, for the piano
// roll and the player's cursor.

const GM_DRUM_CHANNEL = 10;

// The index of the last of `points` whose `key` is at most `value` (the
// first point, at 0, always is).
function lastAtMost(points, key, value) {
  let lo = 0;
  let hi = points.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (points[mid][key] <= value) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// Ticks to seconds and back through the tempo changes of every track, as
// the core hands them over: in order of time, a later change at one tick
// winning, 120 a minute before the first (the core's own tempo map).
export function tempoMap(tempos, division) {
  const points = [{ tick: 0, seconds: 0, perTick: 0.5 / division }];
  for (const { tick, microseconds } of tempos) {
    const last = points[points.length - 1];
    const seconds = last.seconds + (tick - last.tick) * last.perTick;
    points.push({ tick, seconds, perTick: microseconds / 1e6 / division });
  }
  return {
    secondsAt(tick) {
      const p = points[lastAtMost(points, 'tick', tick)];
      return p.seconds + (tick - p.tick) * p.perTick;
    },
    // For the player's clock.
    tickAt(seconds) {
      const p = points[lastAtMost(points, 'seconds', seconds)];
      return p.tick + (seconds - p.seconds) / p.perTick;
    },
  };
}

// The notes as the core lays them out in its memory, NOTE_BYTES each
// (web/gakufu_web.cc holds the layout): a large score has hundreds of
// thousands of them, too many to hand between threads as objects. They
// travel as one buffer and are read through this view.
export const NOTE_BYTES = 48;
const DOUBLES = NOTE_BYTES / 8;
const INTS = NOTE_BYTES / 4;

export class Notes {
  constructor(buffer = new ArrayBuffer(0)) {
    this.buffer = buffer;
    this.count = buffer.byteLength / NOTE_BYTES;
    this.doubles = new Float64Array(buffer);
    this.ints = new Int32Array(buffer);
    this.bytes = new Uint8Array(buffer);
  }

  start(i) { return this.doubles[i * DOUBLES]; }
  length(i) { return this.doubles[i * DOUBLES + 1]; }
  // The text that made the note, from its letter to just past its end;
  // line 0 where no text made it.
  line(i) { return this.ints[i * INTS + 4]; }
  column(i) { return this.ints[i * INTS + 5]; }
  endLine(i) { return this.ints[i * INTS + 6]; }
  endColumn(i) { return this.ints[i * INTS + 7]; }
  // The recall that brought it, line 0 for none.
  recallLine(i) { return this.ints[i * INTS + 8]; }
  recallColumn(i) { return this.ints[i * INTS + 9]; }
  track(i) { return this.bytes[i * NOTE_BYTES + 40]; }
  part(i) { return this.bytes[i * NOTE_BYTES + 41]; }
  key(i) { return this.bytes[i * NOTE_BYTES + 42]; }
  velocity(i) { return this.bytes[i * NOTE_BYTES + 43]; }
  // The innermost recall that brought it, an index into the check's
  // recalls (kept in the module), or -1.
  recall(i) { return this.ints[i * INTS + 11]; }

  // One note as the check's JSON gives it: { track, part, start_tick,
  // length_ticks, key, velocity, at, end, recalled_at, recall }, each place
  // { line, column } or null.
  at(i) {
    const place = (line, column) => (line > 0 ? { line, column } : null);
    return {
      track: this.track(i), part: this.part(i), start_tick: this.start(i), length_ticks: this.length(i),
      key: this.key(i), velocity: this.velocity(i), at: place(this.line(i), this.column(i)),
      end: place(this.endLine(i), this.endColumn(i)), recalled_at: place(this.recallLine(i), this.recallColumn(i)),
      recall: this.recall(i) >= 0 ? this.recall(i) : null,
    };
  }
}

// Channels count from 1, as the score's parts do.
export function isDrumChannel(channel) {
  return channel === GM_DRUM_CHANNEL;
}

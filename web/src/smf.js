// The notes as the core hands them over, and the tempo changes read back
// from the MIDI file it wrote, for the piano roll and the player's cursor.

const GM_DRUM_CHANNEL = 10;

// A variable-length quantity at bytes[pos]; the position after it is left
// in varLenEnd (no array per event: a file can hold millions).
let varLenEnd = 0;
function readVarLen(bytes, pos) {
  let value = 0;
  for (let k = 0; k < 4 && pos < bytes.length; ++k) {
    const b = bytes[pos++];
    value = value * 128 + (b & 0x7f);
    if ((b & 0x80) === 0) break;
  }
  varLenEnd = pos;
  return value;
}

// Ticks to seconds through the tempo changes of every track.
export function tempoMap(tempos, division) {
  const sorted = [...tempos].sort((a, b) => a.tick - b.tick);
  const points = [{ tick: 0, seconds: 0, perTick: 0.5 / division }];
  for (const { tick, microseconds } of sorted) {
    const last = points[points.length - 1];
    const seconds = last.seconds + (tick - last.tick) * last.perTick;
    points.push({ tick, seconds, perTick: microseconds / 1e6 / division });
  }
  return (tick) => {
    let lo = 0;
    let hi = points.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (points[mid].tick <= tick) lo = mid;
      else hi = mid - 1;
    }
    const p = points[lo];
    return p.seconds + (tick - p.tick) * p.perTick;
  };
}

// The notes as the core lays them out in its memory, NOTE_BYTES each
// (web/gakufu_web.cc holds the layout): a large score has hundreds of
// thousands of them, too many to hand between threads as objects. They
// travel as one buffer and are read through this view.
export const NOTE_BYTES = 40;

export class Notes {
  constructor(buffer = new ArrayBuffer(0)) {
    this.buffer = buffer;
    this.count = buffer.byteLength / NOTE_BYTES;
    this.doubles = new Float64Array(buffer);
    this.ints = new Int32Array(buffer);
    this.bytes = new Uint8Array(buffer);
  }

  start(i) { return this.doubles[i * 5]; }
  length(i) { return this.doubles[i * 5 + 1]; }
  // 0 where no text made the note.
  line(i) { return this.ints[i * 10 + 4]; }
  column(i) { return this.ints[i * 10 + 5]; }
  track(i) { return this.bytes[i * NOTE_BYTES + 32]; }
  part(i) { return this.bytes[i * NOTE_BYTES + 33]; }
  key(i) { return this.bytes[i * NOTE_BYTES + 34]; }
  velocity(i) { return this.bytes[i * NOTE_BYTES + 35]; }

  // One note as the check's JSON gives it: { track, part, start_tick,
  // length_ticks, key, velocity, at: { line, column } | null }.
  at(i) {
    const line = this.line(i);
    return {
      track: this.track(i), part: this.part(i), start_tick: this.start(i), length_ticks: this.length(i),
      key: this.key(i), velocity: this.velocity(i), at: line > 0 ? { line, column: this.column(i) } : null,
    };
  }
}

// The tempo changes of every track, for the timing of the notes.
export function readTempos(midi) {
  const bytes = midi;
  const division = bytes.length >= 14 ? (bytes[12] << 8) | bytes[13] : 96;
  const tempos = [];
  let pos = 14;
  while (pos + 8 <= bytes.length) {
    const length = ((bytes[pos + 4] << 24) | (bytes[pos + 5] << 16) | (bytes[pos + 6] << 8) | bytes[pos + 7]) >>> 0;
    const end = Math.min(bytes.length, pos + 8 + length);
    let tick = 0;
    let status = 0;
    let p = pos + 8;
    while (p < end) {
      tick += readVarLen(bytes, p);
      p = varLenEnd;
      if (bytes[p] & 0x80) status = bytes[p++];
      if (status === 0xff) {
        const type = bytes[p++];
        const size = readVarLen(bytes, p);
        p = varLenEnd;
        if (type === 0x51 && size === 3) tempos.push({ tick, microseconds: (bytes[p] << 16) | (bytes[p + 1] << 8) | bytes[p + 2] });
        p += size;
      } else if (status === 0xf0 || status === 0xf7) {
        const size = readVarLen(bytes, p);
        p = varLenEnd + size;
      } else {
        const kind = status & 0xf0;
        p += kind === 0xc0 || kind === 0xd0 ? 1 : 2;
      }
    }
    pos = end;
  }
  return { division, tempos };
}

// Channels count from 1, as the score's parts do.
export function isDrumChannel(channel) {
  return channel === GM_DRUM_CHANNEL;
}

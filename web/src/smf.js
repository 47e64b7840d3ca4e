// Reading back the tracks and notes of a Standard MIDI File the core wrote,
// for the track list, the piano roll and the player's cursor.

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

// The notes travel packed, NOTE_STRIDE numbers each, in the order of
// NOTE_FIELDS: a large score has hundreds of thousands of them, too many to
// hand between threads as objects. line and column are 0 where the text
// that made the note is not known.
export const NOTE_FIELDS = ['track', 'part', 'start_tick', 'length_ticks', 'key', 'velocity', 'line', 'column'];
export const NOTE_STRIDE = NOTE_FIELDS.length;
const [TRACK, PART, START, LENGTH, KEY, VELOCITY] = NOTE_FIELDS.keys();

class PackedNotes {
  constructor() {
    this.data = new Float64Array(1024 * NOTE_STRIDE);
    this.length = 0;
  }
  // A new note, zeroed; returns the index of its first field.
  add() {
    if ((this.length + 1) * NOTE_STRIDE > this.data.length) {
      const bigger = new Float64Array(this.data.length * 2);
      bigger.set(this.data);
      this.data = bigger;
    }
    return this.length++ * NOTE_STRIDE;
  }
  packed() {
    return this.data.slice(0, this.length * NOTE_STRIDE);
  }
}

// One note as an object, { track, part, start_tick, length_ticks, key,
// velocity, at: { line, column } | null }.
export function noteAt(notes, index) {
  const base = index * NOTE_STRIDE;
  const note = {};
  NOTE_FIELDS.slice(0, 6).forEach((name, k) => (note[name] = notes[base + k]));
  const line = notes[base + 6];
  note.at = line > 0 ? { line, column: notes[base + 7] } : null;
  return note;
}

// { division, tempos, tracks: [{part, channel, programs, notes, lowest_key,
// highest_key, length_ticks, seconds}], notes: packed as above }.
export function readSmf(midi) {
  const bytes = midi;
  const division = bytes.length >= 14 ? (bytes[12] << 8) | bytes[13] : 96;
  const tracks = [];
  const notes = new PackedNotes();
  const tempos = [];
  let pos = 14;
  while (pos + 8 <= bytes.length) {
    const length = ((bytes[pos + 4] << 24) | (bytes[pos + 5] << 16) | (bytes[pos + 6] << 8) | bytes[pos + 7]) >>> 0;
    const end = Math.min(bytes.length, pos + 8 + length);
    const trackIndex = tracks.length;
    const track = { part: 0, channel: -1, programs: [], notes: 0, lowest_key: 127, highest_key: 0, length_ticks: 0 };
    // For each channel and key, 1 + the first field of its sounding note.
    const open = new Int32Array(16 * 128);
    let tick = 0;
    let status = 0;
    let p = pos + 8;
    while (p < end) {
      tick += readVarLen(bytes, p);
      p = varLenEnd;
      if (bytes[p] & 0x80) status = bytes[p++];
      const kind = status & 0xf0;
      const channel = status & 0x0f;
      if (status === 0xff) {
        const type = bytes[p++];
        const size = readVarLen(bytes, p);
        p = varLenEnd;
        if (type === 0x51 && size === 3) tempos.push({ tick, microseconds: (bytes[p] << 16) | (bytes[p + 1] << 8) | bytes[p + 2] });
        p += size;
        continue;
      }
      if (status === 0xf0 || status === 0xf7) {
        const size = readVarLen(bytes, p);
        p = varLenEnd + size;
        continue;
      }
      if (track.channel < 0) {
        track.channel = channel + 1;  // counted from 1, as parts are
        track.part = channel + 1;
      }
      if (kind === 0xc0 || kind === 0xd0) {
        if (kind === 0xc0 && !track.programs.includes(bytes[p])) track.programs.push(bytes[p]);
        p += 1;
        continue;
      }
      const key = bytes[p];
      const velocity = bytes[p + 1];
      p += 2;
      if (kind !== 0x80 && kind !== 0x90) continue;  // controllers, bends
      const id = channel * 128 + key;
      const data = notes.data;
      if (open[id] > 0) {
        const base = open[id] - 1;
        data[base + LENGTH] = tick - data[base + START];
        open[id] = 0;
      }
      if (kind === 0x90 && velocity > 0) {
        const base = notes.add();
        const fields = notes.data;  // add() may have grown it
        fields[base + TRACK] = trackIndex;
        fields[base + PART] = channel + 1;
        fields[base + START] = tick;
        fields[base + KEY] = key;
        fields[base + VELOCITY] = velocity;
        open[id] = base + 1;
        track.notes += 1;
        track.lowest_key = Math.min(track.lowest_key, key);
        track.highest_key = Math.max(track.highest_key, key);
      }
    }
    track.length_ticks = tick;
    tracks.push(track);
    pos = end;
  }
  const seconds = tempoMap(tempos, division);
  for (const track of tracks) track.seconds = seconds(track.length_ticks);
  return { division, tempos, tracks, notes: notes.packed() };
}

// Channels count from 1, as the score's parts do.
export function isDrumChannel(channel) {
  return channel === GM_DRUM_CHANNEL;
}

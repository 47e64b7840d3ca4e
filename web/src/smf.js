// Reading back the tracks and notes of a Standard MIDI File the core wrote,
// for the track list, the piano roll and the player's cursor.

const GM_DRUM_CHANNEL = 9;

function readVarLen(bytes, pos) {
  let value = 0;
  for (let k = 0; k < 4 && pos < bytes.length; ++k) {
    const b = bytes[pos++];
    value = value * 128 + (b & 0x7f);
    if ((b & 0x80) === 0) break;
  }
  return [value, pos];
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

// { division, tracks: [{part, channel, programs, notes, lowest_key,
// highest_key, length_ticks, seconds}], notes: [{track, part, start_tick,
// length_ticks, key, velocity}] }, in the shape the core's check gives.
export function readSmf(midi) {
  const bytes = midi;
  const division = bytes.length >= 14 ? (bytes[12] << 8) | bytes[13] : 96;
  const tracks = [];
  const notes = [];
  const tempos = [];
  let pos = 14;
  while (pos + 8 <= bytes.length) {
    const length = ((bytes[pos + 4] << 24) | (bytes[pos + 5] << 16) | (bytes[pos + 6] << 8) | bytes[pos + 7]) >>> 0;
    const end = Math.min(bytes.length, pos + 8 + length);
    const trackIndex = tracks.length;
    const track = { part: 0, channel: -1, programs: [], notes: 0, lowest_key: 127, highest_key: 0, length_ticks: 0 };
    const open = new Map();  // channel * 128 + key -> note
    let tick = 0;
    let status = 0;
    let p = pos + 8;
    while (p < end) {
      let delta;
      [delta, p] = readVarLen(bytes, p);
      tick += delta;
      if (bytes[p] & 0x80) status = bytes[p++];
      const kind = status & 0xf0;
      const channel = status & 0x0f;
      if (status === 0xff) {
        const type = bytes[p++];
        let size;
        [size, p] = readVarLen(bytes, p);
        if (type === 0x51 && size === 3) tempos.push({ tick, microseconds: (bytes[p] << 16) | (bytes[p + 1] << 8) | bytes[p + 2] });
        p += size;
        continue;
      }
      if (status === 0xf0 || status === 0xf7) {
        let size;
        [size, p] = readVarLen(bytes, p);
        p += size;
        continue;
      }
      if (track.channel < 0) {
        track.channel = channel;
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
      const id = channel * 128 + key;
      if (kind === 0x90 && velocity > 0) {
        const earlier = open.get(id);
        if (earlier) earlier.length_ticks = tick - earlier.start_tick;
        const note = { track: trackIndex, part: channel + 1, start_tick: tick, length_ticks: 0, key, velocity };
        open.set(id, note);
        notes.push(note);
        track.notes += 1;
        track.lowest_key = Math.min(track.lowest_key, key);
        track.highest_key = Math.max(track.highest_key, key);
      } else if (kind === 0x80 || kind === 0x90) {
        const note = open.get(id);
        if (note) {
          note.length_ticks = tick - note.start_tick;
          open.delete(id);
        }
      }
    }
    track.length_ticks = tick;
    tracks.push(track);
    pos = end;
  }
  const seconds = tempoMap(tempos, division);
  for (const track of tracks) track.seconds = seconds(track.length_ticks);
  return { division, tempos, tracks, notes };
}

export function isDrumChannel(channel) {
  return channel === GM_DRUM_CHANNEL;
}

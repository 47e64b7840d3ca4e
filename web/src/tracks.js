// The track list and the status line as they read: counts, lengths in
// minutes and seconds, and each part's instrument as the score would name
// it. A track is the check's { part, channel, programs, notes, seconds, … };
// `words` are the core's names (null before they arrive).
import { GM_INSTRUMENTS } from './instruments.js';
import { isDrumChannel } from './smf.js';

// A count as it is read: 196,185.
export function count(n) {
  return n.toLocaleString('ja-JP');
}

// A length as a musician says it: 45秒, 3分05秒, 1時間02分05秒.
export function formatSeconds(seconds) {
  const whole = Math.round(seconds);
  const two = (n) => String(n).padStart(2, '0');
  if (whole < 60) return `${whole}秒`;
  if (whole < 3600) return `${Math.floor(whole / 60)}分${two(whole % 60)}秒`;
  return `${Math.floor(whole / 3600)}時間${two(Math.floor(whole / 60) % 60)}分${two(whole % 60)}秒`;
}

// A part's instrument as the score would name it (ぴあの, or 楽器N where
// the notation has no name for it), and its General MIDI names.
export function instrumentOf(track, words) {
  if (isDrumChannel(track.channel)) return { name: 'ドラム', gm: 'General MIDI のドラム（チャンネル 10）' };
  // A part that selects no instrument plays the first, the piano.
  const programs = track.programs.length ? track.programs : [0];
  const named = (p) => words?.instruments.find((w) => w.program === p)?.name ?? `楽器${p}`;
  return {
    name: programs.map(named).join('・'),
    gm: programs.map((p) => `General MIDI ${p}: ${GM_INSTRUMENTS[p] ?? ''}`).join('\n'),
  };
}

// The cells of the track list, a row per track: part, channel,
// instrument (its General MIDI names on hover), notes and length.
export function trackRows(tracks, words) {
  return tracks.map((track) => {
    const { name, gm } = instrumentOf(track, words);
    return {
      part: track.part, channel: track.channel, instrument: name, gm,
      notes: count(track.notes), length: formatSeconds(track.seconds),
    };
  });
}

// How long the score plays: its longest track.
export function scoreSeconds(result) {
  return Math.max(0, ...result.tracks.map((t) => t.seconds));
}

// The status line: parts, notes, bars (`bars` counted by the roll) and
// the length.
export function statusText(result, bars) {
  const notes = result.notes.count;
  return `${result.tracks.length} パート・音符 ${count(notes)}・` +
    `${notes ? `${count(bars)} 小節・` : ''}${formatSeconds(scoreSeconds(result))}`;
}

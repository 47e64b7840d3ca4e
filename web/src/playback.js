// What is marked while the music plays: the text of each note, kept on
// that text through the edits made while it plays, the notes sounding at a
// moment, and where the played music starts on the staff. `notes` are the
// core's notes as smf.js's Notes reads them.
import { placer } from './positions.js';
import { tempoMap } from './smf.js';

// The text of each note (`from` -1 for a note no text made): the letter
// through its length and ties, or the word it was written for, as the
// core gives it; at least one character.
export function noteRanges(doc, notes) {
  const offsetOf = placer(doc);
  const { count } = notes;
  const from = new Int32Array(count).fill(-1);
  const to = new Int32Array(count);
  for (let i = 0; i < count; ++i) {
    const line = notes.line(i);
    if (line === 0) continue;
    from[i] = offsetOf({ line, column: notes.column(i) });
    const end = notes.endLine(i) > 0 ? offsetOf({ line: notes.endLine(i), column: notes.endColumn(i) }) : from[i] + 1;
    to[i] = Math.max(end, from[i] + 1);
  }
  return { from, to };
}

// Moves the notes' text (noteRanges', changed in place) through an edit,
// `changes` being the editor's: a note whose text was deleted is marked
// no more; text typed at either edge of a note's text stays outside it.
export function mapRanges(ranges, changes) {
  const { from: starts, to: ends } = ranges;
  for (let i = 0; i < starts.length; ++i) {
    if (starts[i] < 0) continue;
    const from = changes.mapPos(starts[i], 1);
    const to = changes.mapPos(ends[i], -1);
    if (to <= from) {
      starts[i] = -1;
    } else {
      starts[i] = from;
      ends[i] = to;
    }
  }
}

// The text to mark at `now` (seconds): each note sounding then (`starts`
// and `ends`, in seconds, as the roll times them), within the text
// `length` long, in order.
export function soundingRanges(ranges, starts, ends, now, length) {
  const marks = [];
  for (let i = 0; i < starts.length; ++i) {
    const from = ranges.from[i];
    if (starts[i] > now || now >= ends[i] || from < 0 || from >= length) continue;
    marks.push({ from, to: Math.min(ranges.to[i], length) });
  }
  return marks.sort((a, b) => a.from - b.from || a.to - b.to);
}

// Where the music being played starts on the staff, in ms of the whole
// score: 0, or from the caret the staff's time of the first note played
// (`onsetOf(place)`, null where the staff cannot tell) less that note's
// own time in what plays. Null when the staff cannot tell.
export function staffOffset(result, fromCaret, onsetOf) {
  if (!fromCaret) return 0;
  const notes = result.notes;
  let first = -1;
  for (let i = 0; i < notes.count; ++i) {
    if (notes.line(i) > 0 && (first < 0 || notes.start(i) < notes.start(first))) first = i;
  }
  if (first < 0) return null;
  const onset = onsetOf({ line: notes.line(first), column: notes.column(first) });
  if (onset === null) return null;
  return onset - tempoMap(result.tempos, result.division).secondsAt(notes.start(first)) * 1000;
}

// The sound bank's state in words: 'loading', 'ready' or 'failed', with
// how much has arrived (0 to 1) and whether a Play waits for it.
export function bankText(state, loaded, waiting) {
  const percent = Math.floor(loaded * 100);
  return state === 'ready' ? '音源の準備ができました'
    : state === 'failed' ? '音源を読み込めませんでした'
      : waiting ? `音源の準備ができしだい再生します（読み込み中… ${percent}%）`
        : `音源を読み込み中… ${percent}%`;
}

// What the completion offers and the hover tells, decided from the text
// and the core's words and results: instrument names after 楽器, drum names
// where the core reads drums and the phrases it has recorded so far after
// ＊ (it is asked; the text here only says when to ask); a note's pitch, length, part
// and instrument, a command word's meaning and values. `words` are the
// core's names and command words (convert/words.cc).
import { GM_INSTRUMENTS } from './instruments.js';
import { isBefore } from './positions.js';

const NOTE_NAMES = ['ド', 'ド#', 'レ', 'レ#', 'ミ', 'ファ', 'ファ#', 'ソ', 'ソ#', 'ラ', 'ラ#', 'シ'];
const LETTER_NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
// The note value of a length in ticks (96 to the quarter), as written.
const VALUES = [[384, '全音符'], [288, '付点２分音符'], [192, '２分音符'], [144, '付点４分音符'], [96, '４分音符'],
  [72, '付点８分音符'], [64, '４分音符の３連符'], [48, '８分音符'], [32, '８分音符の３連符'], [24, '16分音符'], [12, '32分音符']];

// A kana word just before the caret: what a drum name is completed from.
const KANA_WORD = /[ぁ-んァ-ンー]+$/;

export function pitchName(key) {
  return `${NOTE_NAMES[key % 12]}${Math.floor(key / 12) - 1}（${LETTER_NAMES[key % 12]}${Math.floor(key / 12) - 1}、鍵盤 ${key}）`;
}

// What sounds is a little shorter than what is written (幅): the shortest
// note value that holds it is the likeliest written one.
export function lengthName(ticks) {
  const fits = VALUES.filter(([value]) => value >= ticks - 0.5).at(-1);
  return fits ? `${fits[1]}ほど` : `${Math.round(ticks)} ティック`;
}

// A recall of each phrase the core says may be recalled at the caret, or
// null for none.
export function phraseOptions(phrases) {
  if (!phrases || phrases.length === 0) return null;
  return phrases.map((n) => ({ label: `${n}「同」`, detail: `フレーズ${n} をくり返す`, type: 'function' }));
}

// What to offer for `before`, the text before the caret: { kind, back,
// options, … } where the completed word starts `back` UTF-16 units before
// the caret, or null. For kind 'drums' the list holds only where the core
// says drums are read at the caret; for kind 'phrases' the core gives the
// list. `explicit`: asked for (Ctrl+Space),
// so an empty word is enough.
export function completionFor(before, words, explicit = false) {
  if (!words) return null;
  // The words are looked for in the end of the text alone: a pattern
  // anchored at the end is tried from every place of what it is given,
  // and a score's lines are long runs of kana.
  const tail = before.slice(-200);
  // After 楽器: the instrument names (with their numbers); the word is
  // replaced by the name, which selects the instrument by itself. Filtered
  // here by the kana typed after 楽器, which the word itself is not part of.
  const program = /楽器([ぁ-んァ-ンー]*)$/.exec(tail);
  if (program) {
    const typed = program[1];
    return {
      kind: 'instruments',
      back: program[0].length,
      options: words.instruments.filter(({ name }) => name.startsWith(typed)).map(({ name, program: n }) => ({
        label: name, detail: `楽器${n}・${GM_INSTRUMENTS[n] ?? ''}`, type: 'keyword',
      })),
      filter: false,
    };
  }
  // After ＊: the phrases recorded so far, which the core is asked for
  // (phraseOptions makes the list of its answer).
  if (/[＊*]$/.test(tail)) return { kind: 'phrases', back: 0, options: [] };
  // The drum names, if the core reads drums here. A word longer than every
  // name matches none of them, and the core need not be asked.
  const word = KANA_WORD.exec(tail)?.[0] ?? '';
  if (word === '' && !explicit) return null;
  if (word.length > Math.max(0, ...words.drums.map(({ name }) => name.length))) return null;
  return {
    kind: 'drums',
    back: word.length,
    options: words.drums.map(({ name, key }) => ({ label: name, detail: `打楽器 ${key}`, type: 'variable' })),
  };
}

// The note whose text holds the place `at` (a note's text runs from its
// letter to just before its end), or -1; `notes` as smf.js's Notes reads
// them.
export function noteAt(notes, at) {
  for (let i = 0; i < notes.count; ++i) {
    if (notes.line(i) !== at.line) continue;
    const start = { line: notes.line(i), column: notes.column(i) };
    const end = { line: notes.endLine(i), column: notes.endColumn(i) };
    if (!isBefore(at, start) && isBefore(at, end)) return i;
  }
  return -1;
}

// What the hover tells of note `i` of `result`: its pitch (a drum's key),
// how long it sounds, its part and instrument.
export function noteLines(result, i, words) {
  const notes = result.notes;
  const track = result.tracks.find((t) => t.part === notes.part(i));
  const drum = track?.channel === 10;
  const program = track?.programs?.[0];
  const instrument = drum ? 'ドラム'
    : program === undefined ? 'ピアノ（楽器0）'
      : `${words?.instruments.find((w) => w.program === program)?.name ?? `楽器${program}`}（${GM_INSTRUMENTS[program]}）`;
  return [
    drum ? `打楽器 ${notes.key(i)}` : pitchName(notes.key(i)),
    `鳴る長さ ${Math.round(notes.length(i))} ティック（${lengthName(notes.length(i))}）`,
    `パート${notes.part(i)}・${instrument}`,
  ];
}

// A command word as the help and the hover tell it: what it does, the
// values it takes and the one a part starts from, and where the values
// are more than the range says (てんぽ takes 39.5), that too. `command` is
// the core's { word, meaning, range, range_note, initial } (a word without
// a value has no range).
export function commandText({ word, meaning = '', range, range_note: note, initial }) {
  const values = [range, initial && `はじめは ${initial}`].filter(Boolean).join('、');
  const said = [values, note].filter(Boolean).join('。');
  return `${word}: ${meaning}${said ? `（${said}）` : ''}`;
}

// The command word of the line `text` under `offset` (UTF-16, in the
// line), the longest that covers it (やや強 over 強), or null: { from, to,
// text } in the line, `text` as commandText tells it.
export function commandAt(text, offset, commands) {
  let found = null;
  for (const command of commands) {
    const { word } = command;
    for (let at = text.indexOf(word); at >= 0 && at <= offset; at = text.indexOf(word, at + 1)) {
      if (offset >= at + word.length || (found && found.to - found.from >= word.length)) continue;
      found = { from: at, to: at + word.length, command };
    }
  }
  return found && { from: found.from, to: found.to, text: commandText(found.command) };
}

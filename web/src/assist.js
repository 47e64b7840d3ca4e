// Completion and hover in the editor, from the core: instrument names after
// 楽器, drum names in a rhythm part, the phrases recorded so far after ＊;
// hovering a note tells its pitch, length, part and instrument, hovering a
// command what it does and the values it takes.
import { autocompletion } from '@codemirror/autocomplete';
import { hoverTooltip } from '@codemirror/view';
import { GM_INSTRUMENTS } from './instruments.js';

const NOTE_NAMES = ['ド', 'ド#', 'レ', 'レ#', 'ミ', 'ファ', 'ファ#', 'ソ', 'ソ#', 'ラ', 'ラ#', 'シ'];
const LETTER_NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
// The note value of a length in ticks (96 to the quarter), as written.
const VALUES = [[384, '全音符'], [288, '付点２分音符'], [192, '２分音符'], [144, '付点４分音符'], [96, '４分音符'],
  [72, '付点８分音符'], [64, '４分音符の３連符'], [48, '８分音符'], [32, '８分音符の３連符'], [24, '16分音符'], [12, '32分音符']];

const COMMAND_HELP = {
  楽器: '楽器（音色）を番号で選びます', てんぽ: '１分間の４分音符の数', 音量: 'パートの音量',
  残響: '残響（リバーブ）の深さ', ぱん: '左右の位置（0 左・4 まん中・7 右）', こーらす: 'コーラス効果の深さ',
  幅: '音の長さのうち鳴らす割合（0 短い〜7 切れ目なし）', 調性: '調（6 がそのまま、7 で半音上。13 で ら し み を♭、14 でもどす）',
};
const OTHER_WORDS = {
  おく: 'オクターブを番号で決めます（0〜9、はじめは 5）', 長: '長さを書かない音符の長さ（長4 で４分音符）',
  間: 'ほんのわずかなすき間（曲の長さは変わりません）', りずむ: 'このパートをドラムにします',
  強強: '音の強さ（いちばん強い）', 強: '音の強さ（はじめの強さ）', やや強: '音の強さ', やや弱: '音の強さ', 弱: '音の強さ', 弱弱: '音の強さ（いちばん弱い）',
};

export function pitchName(key) {
  return `${NOTE_NAMES[key % 12]}${Math.floor(key / 12) - 1}（${LETTER_NAMES[key % 12]}${Math.floor(key / 12) - 1}、鍵盤 ${key}）`;
}

// What sounds is a little shorter than what is written (幅): the shortest
// note value that holds it is the likeliest written one.
function lengthName(ticks) {
  const fits = VALUES.filter(([value]) => value >= ticks - 0.5).at(-1);
  return fits ? `${fits[1]}ほど` : `${Math.round(ticks)} ティック`;
}

// `words()` gives the core's words (or null before they arrive); `result()`
// the latest conversion; `placeOf(pos)` and `posOf(at)` convert between
// editor offsets and { line, column }.
export function assist({ words, result, placeOf }) {
  const complete = (context) => {
    const known = words();
    if (!known) return null;
    const before = context.state.sliceDoc(Math.max(0, context.pos - 200), context.pos);
    // After 楽器: the instrument names (with their numbers); the word is
    // replaced by the name, which selects the instrument by itself.
    const program = /楽器([ぁ-んァ-ンー]*)$/.exec(before);
    if (program) {
      // Filtered here by the kana typed after 楽器, which the word itself
      // is not part of.
      const typed = program[1];
      return {
        from: context.pos - program[0].length,
        options: known.instruments.filter(({ name }) => name.startsWith(typed)).map(({ name, program: n }) => ({
          label: name, detail: `楽器${n}・${GM_INSTRUMENTS[n] ?? ''}`, type: 'keyword',
        })),
        filter: false,
      };
    }
    // After ＊: the phrases recorded so far.
    const star = /[＊*]$/.exec(before);
    if (star) {
      const text = context.state.sliceDoc(0, context.pos);
      const numbers = [...new Set([...text.matchAll(/[＊*]\s*([0-9０-９]+)\s*「/g)].map((m) => m[1].replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - 0xff10))))];
      if (numbers.length === 0) return null;
      return {
        from: context.pos,
        options: numbers.map((n) => ({ label: `${n}「同」`, detail: `フレーズ${n} をくり返す`, type: 'function' })),
      };
    }
    // In the drum part (ぱーと10, or after りずむ): the drum names.
    const word = context.matchBefore(/[ぁ-んァ-ンー]+$/);
    if (!word || (word.from === word.to && !context.explicit)) return null;
    const text = context.state.sliceDoc(0, context.pos);
    const lastPart = [...text.matchAll(/^[ \t　]*(?:ぱーと|パート)\s*([0-9０-９]+)\s*$/gm)].at(-1);
    const partText = lastPart ? text.slice(lastPart.index) : text;
    const drumPart = (lastPart && lastPart[1].replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - 0xff10)) === '10') || partText.includes('りずむ');
    if (!drumPart) return null;
    return {
      from: word.from,
      options: known.drums.map(({ name, key }) => ({ label: name, detail: `打楽器 ${key}`, type: 'variable' })),
    };
  };

  const hover = hoverTooltip((view, pos) => {
    const latest = result();
    const at = placeOf(pos);
    const before = (a, b) => a.line < b.line || (a.line === b.line && a.column <= b.column);
    if (latest) {
      const notes = latest.notes;
      for (let i = 0; i < notes.count; ++i) {
        if (notes.line(i) !== at.line) continue;
        const start = { line: notes.line(i), column: notes.column(i) };
        const end = { line: notes.endLine(i), column: notes.endColumn(i) };
        if (!before(start, at) || before(end, at)) continue;
        const track = latest.tracks.find((t) => t.part === notes.part(i));
        const drum = track?.channel === 10;
        const program = track?.programs?.[0];
        const instrument = drum ? 'ドラム'
          : program === undefined ? 'ピアノ（楽器0）'
            : `${words()?.instruments.find((w) => w.program === program)?.name ?? `楽器${program}`}（${GM_INSTRUMENTS[program]}）`;
        const lines = [
          drum ? `打楽器 ${notes.key(i)}` : pitchName(notes.key(i)),
          `鳴る長さ ${Math.round(notes.length(i))} ティック（${lengthName(notes.length(i))}）`,
          `パート${notes.part(i)}・${instrument}`,
        ];
        return { pos, above: true, create: () => tooltip(lines) };
      }
    }
    // A command word: what it does and the values it takes.
    const line = view.state.doc.lineAt(pos);
    const offset = pos - line.from;
    const ranges = Object.fromEntries((words()?.commands ?? []).map((c) => [c.word, c.range]));
    for (const word of [...Object.keys(COMMAND_HELP), ...Object.keys(OTHER_WORDS)]) {
      for (let found = line.text.indexOf(word); found >= 0; found = line.text.indexOf(word, found + 1)) {
        if (offset < found || offset >= found + word.length) continue;
        const text = COMMAND_HELP[word] ? `${word}: ${COMMAND_HELP[word]}（${ranges[word] ?? ''}）` : `${word}: ${OTHER_WORDS[word]}`;
        return { pos: line.from + found, end: line.from + found + word.length, above: true, create: () => tooltip([text]) };
      }
    }
    return null;
  });

  return [autocompletion({ override: [complete], activateOnTyping: true, icons: false }), hover];
}

function tooltip(lines) {
  const dom = document.createElement('div');
  dom.className = 'cm-note-tip';
  for (const text of lines) {
    const line = document.createElement('div');
    line.textContent = text;
    dom.append(line);
  }
  return { dom };
}

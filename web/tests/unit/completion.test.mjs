// What the completion offers for the text before the caret, and what the
// hover tells of a note or a command word.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { commandAt, commandText, completionFor, lengthName, noteAt, noteLines, phraseOptions, pitchName } from '../../src/completion.js';
import { notesOf } from './notes.mjs';

const words = {
  instruments: [{ name: 'ぴあの', program: 0 }, { name: 'えれぴ', program: 4 }, { name: 'えれきぎたー', program: 27 }],
  drums: [{ name: 'ばす', key: 36 }, { name: 'くらし', key: 49 }],
  commands: [
    { word: 'てんぽ', meaning: 'テンポ', range: '40〜320', initial: '120' },
    { word: '音量', meaning: 'パートの音量', range: '0〜127' },
    { word: '強', meaning: '音の強さ（はじめはこの強さ）' },
    { word: '強強', meaning: '音の強さ（いちばん強い）' },
    { word: 'やや強', meaning: '音の強さ' },
  ],
};
const labels = (offer) => offer.options.map((o) => o.label);

test('after 楽器, the instruments whose names start with the kana typed after it, the word replaced', () => {
  const offer = completionFor('ぱーと1\nど4楽器えれ', words);
  assert.equal(offer.kind, 'instruments');
  assert.deepEqual(labels(offer), ['えれぴ', 'えれきぎたー']);
  assert.equal(offer.back, '楽器えれ'.length);
  assert.equal(offer.options[1].detail, '楽器27・Electric Guitar (clean)');
  assert.deepEqual(labels(completionFor('楽器', words)), ['ぴあの', 'えれぴ', 'えれきぎたー']);
});

test('after ＊ the core is asked for the phrases, and each it names is offered as a recall', () => {
  for (const before of ['どれ＊', 'どれ*']) {
    const offer = completionFor(before, words);
    assert.equal(offer.kind, 'phrases', before);
    assert.equal(offer.back, 0, before);
  }
  assert.deepEqual(phraseOptions([2, 12]).map(({ label }) => label), ['2「同」', '12「同」']);
  assert.equal(phraseOptions([]), null, 'none recorded yet');
  assert.equal(phraseOptions(undefined), null, 'no part there');
});

test('the drum names are offered only for a kana word short enough for one, the core to be asked', () => {
  const cases = [
    ['ぱーと10\nば', 1, 'a kana typed'],
    ['ぱーと10\nどらむ ばす', 2, 'a word of two'],
    ['ぱーと10\nくらし', 3, 'as long as the longest name'],
    ['ぱーと10\nバ', 1, 'katakana too'],
    ['ぱーと10\nくらしく', null, 'longer than every name'],
    ['ぱーと10\nばす4', null, 'no kana just before the caret'],
  ];
  for (const [before, back, why] of cases) {
    const offer = completionFor(before, words);
    assert.equal(offer === null ? null : offer.back, back, why);
    if (offer) assert.deepEqual([offer.kind, ...labels(offer)], ['drums', 'ばす', 'くらし'], why);
  }
  // Asked for with Ctrl+Space, an empty word is enough.
  assert.equal(completionFor('ぱーと10\n', words, true).back, 0);
  assert.equal(completionFor('ぱーと10\nば', null), null, 'nothing before the core\'s words arrive');
  // A long line of kana before the caret is looked at only near its end:
  // a pattern anchored at the end takes seconds over the whole of it.
  const started = performance.now();
  assert.equal(completionFor(`${'どれみふぁ'.repeat(8000)}\nど`, words).back, 1);
  assert.ok(performance.now() - started < 1000, 'a long line is not searched whole');
});

test('hovering a note tells its pitch, length, part and instrument; its text runs from its letter to its end', () => {
  const notes = notesOf([
    { at: [2, 3], end: [2, 6], key: 62, length: 86, part: 1 },
    { at: [3, 1], end: [3, 3], key: 38, length: 24, part: 10 },
  ]);
  const result = { notes, tracks: [{ part: 1, channel: 1, programs: [4] }, { part: 10, channel: 10, programs: [] }] };
  const cases = [[2, 2, -1], [2, 3, 0], [2, 5, 0], [2, 6, -1], [3, 2, 1], [4, 1, -1]];
  for (const [line, column, expected] of cases) assert.equal(noteAt(notes, { line, column }), expected, `${line}:${column}`);
  assert.deepEqual(noteLines(result, 0, words), ['レ4（D4、鍵盤 62）', '鳴る長さ 86 ティック（４分音符ほど）', 'パート1・えれぴ（Electric Piano 1）']);
  assert.deepEqual(noteLines(result, 1, words), ['打楽器 38', '鳴る長さ 24 ティック（16分音符ほど）', 'パート10・ドラム']);
});

test('note names and lengths as a child reads them', () => {
  assert.equal(pitchName(60), 'ド4（C4、鍵盤 60）');
  assert.equal(pitchName(70), 'ラ#4（A#4、鍵盤 70）');
  assert.equal(pitchName(0), 'ド-1（C-1、鍵盤 0）');
  // What sounds is a little shorter than what is written.
  const cases = [[384, '全音符ほど'], [330, '全音符ほど'], [96, '４分音符ほど'], [95.6, '４分音符ほど'], [12, '32分音符ほど'], [400, '400 ティック']];
  for (const [ticks, expected] of cases) assert.equal(lengthName(ticks), expected, `${ticks}`);
});

test('hovering a command word tells the longest word under the pointer, what it does and its values', () => {
  const line = 'てんぽ90 やや強 強強 ど 強';
  const cases = [
    [0, 'てんぽ', 'てんぽ: テンポ（40〜320、はじめは 120）'],
    [2, 'てんぽ', 'てんぽ: テンポ（40〜320、はじめは 120）'],
    [8, 'やや強', 'やや強: 音の強さ'],
    [10, '強強', '強強: 音の強さ（いちばん強い）'],
    [11, '強強', '強強: 音の強さ（いちばん強い）'],
    [15, '強', '強: 音の強さ（はじめはこの強さ）'],
  ];
  for (const [offset, word, text] of cases) {
    const found = commandAt(line, offset, words.commands);
    assert.deepEqual(found && [line.slice(found.from, found.to), found.text], [word, text], `at ${offset}`);
  }
  assert.equal(commandAt(line, 4, words.commands), null, 'the number after it');
  assert.equal(commandAt(line, 13, words.commands), null, 'a note');
  assert.equal(commandText({ word: '音量', meaning: 'パートの音量', range: '0〜127' }), '音量: パートの音量（0〜127）');
  assert.equal(commandText({ word: 'てんぽ', meaning: 'テンポ', range: '40〜320', range_note: '小数も', initial: '120' }),
    'てんぽ: テンポ（40〜320、はじめは 120。小数も）');
});

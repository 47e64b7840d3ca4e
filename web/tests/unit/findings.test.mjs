// The findings as the page shows them: their underlined text, the list and
// its count, and where F8 and Shift+F8 take the caret.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { EditorState } from '@codemirror/state';
import { MAX_FINDING_ENTRIES, findingList, findingRange, nextFinding, shownHints, underlines } from '../../src/findings.js';

const docOf = (text) => EditorState.create({ doc: text }).doc;
const at = (line, column) => ({ line, column });
const finding = (place, end = null, kind = 'unread') => ({ at: place, end, kind, message: 'わ' });

test('F8 steps forwards and Shift+F8 backwards through the findings in text order, round the ends', () => {
  // Listed out of text order, as findings of several kinds come.
  const findings = [finding(at(3, 2)), finding(null), finding(at(1, 5)), finding(at(3, 1_500_000)), finding(at(4, 1))];
  const cases = [
    [at(1, 1), false, at(1, 5), 'the first after the caret'],
    [at(1, 5), false, at(3, 2), 'the caret on a finding goes on to the next'],
    [at(3, 2_000_000), false, at(4, 1), 'columns past a million on the line before'],
    [at(4, 1), false, at(1, 5), 'past the last, round to the first'],
    [at(4, 9), true, at(4, 1), 'backwards, the last before the caret'],
    [at(4, 1), true, at(3, 1_500_000), 'the caret on a finding goes back to the one before'],
    [at(1, 5), true, at(4, 1), 'before the first, round to the last'],
  ];
  for (const [caret, backwards, expected, why] of cases) {
    assert.deepEqual(nextFinding(findings, caret, backwards), expected, why);
  }
  assert.equal(nextFinding([finding(null)], at(1, 1), false), null, 'no finding with a place');
  assert.deepEqual(nextFinding([finding(at(2, 3))], at(2, 3), false), at(2, 3), 'a single finding, from itself');
});

test('a finding is underlined from its place to just past it, at least one character, astral ones whole', () => {
  const doc = docOf('ぱーと1\n𝄞わ𝄞わ\n');
  const cases = [
    [finding(at(2, 2), at(2, 3)), { from: 7, to: 8 }, 'from its place to its end'],
    [finding(at(2, 3), at(2, 5)), { from: 8, to: 11 }, 'over an astral character'],
    [finding(at(2, 2)), { from: 7, to: 8 }, 'without an end, its character'],
    [finding(at(2, 3)), { from: 8, to: 10 }, 'an astral one whole'],
    [finding(at(2, 6)), { from: 11, to: 12 }, 'at a line\'s end, its line end'],
    [finding(at(2, 2), at(2, 2)), { from: 7, to: 8 }, 'an empty one, widened to a character'],
    [finding(at(3, 1)), { from: 12, to: 12 }, 'at the end of the text, nothing past it'],
  ];
  for (const [f, expected, why] of cases) assert.deepEqual(findingRange(doc, f), expected, why);
  // A finding about the whole score is listed, not underlined.
  assert.deepEqual(underlines(doc, [finding(null), finding(at(2, 4))]),
    [{ from: 10, to: 11, severity: 'warning', message: 'わ' }]);
});

test('the list names each finding\'s place, stops at its bound with a line saying so, and counts them all', () => {
  const short = findingList({ findings: [finding(at(2, 3)), finding(null)], notices: ['ぱーと1 は途中までです。'], findingTotal: 2 });
  assert.deepEqual(short.entries, [
    { kind: 'unread', at: at(2, 3), text: '2 行 3 文字目: わ' },
    { kind: 'unread', at: null, text: 'わ' },
    { notice: true, text: 'ぱーと1 は途中までです。' },
  ]);
  assert.equal(short.count, '3 件');
  assert.equal(findingList({ findings: [], notices: [], findingTotal: 0 }).count, '');

  // The core hands over a thousand of twelve hundred; the page lists 300.
  const many = Array.from({ length: 1000 }, (_, i) => finding(at(i + 1, 1)));
  const long = findingList({ findings: many, notices: [], findingTotal: 1200 });
  assert.equal(long.entries.length, MAX_FINDING_ENTRIES + 1);
  assert.equal(long.entries[MAX_FINDING_ENTRIES - 1].text, '300 行 1 文字目: わ');
  assert.match(long.entries.at(-1).text, /F8/);
  assert.equal(long.count, '1200 件');
});

test('hints are underlined gently, listed after what was passed over, counted apart and turned off by kind', () => {
  const doc = docOf('ど4休み4わ\n');
  const hints = [finding(at(1, 3), at(1, 5), 'rest_word'), finding(at(1, 1), null, 'bar_length')];
  assert.deepEqual(underlines(doc, [finding(at(1, 6))], [hints[0]]), [
    { from: 5, to: 6, severity: 'warning', message: 'わ' },
    { from: 2, to: 4, severity: 'info', message: 'ヒント: わ' },
  ]);
  const list = findingList({ findings: [finding(at(1, 6))], hints: [hints[0]], findingTotal: 1 });
  assert.deepEqual(list.entries.map((e) => [e.hint ?? false, e.text]),
    [[false, '1 行 6 文字目: わ'], [true, 'ヒント・1 行 3 文字目: わ']]);
  assert.equal(list.count, '1 件・ヒント 1');
  assert.equal(findingList({ findings: [], hints }).count, 'ヒント 2');
  assert.deepEqual(shownHints(hints, new Set(['rest_word'])), [hints[1]]);
  assert.deepEqual(shownHints(undefined, new Set()), []);
});

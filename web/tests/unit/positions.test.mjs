// Editor offsets against the core's places (lines and code points from 1),
// on documents as the editor makes them from a text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { EditorState } from '@codemirror/state';
import { atOf, isBefore, offsetOf, placer } from '../../src/positions.js';

const docOf = (text) => EditorState.create({ doc: text }).doc;

// Every place of a text the core would count, with the UTF-16 offset the
// editor has for it: lines split at CR LF, LF and CR, a character beyond
// U+FFFF one column and two units.
function placesOf(text) {
  const places = [];
  let offset = 0;
  text.split(/\r\n|\n|\r/).forEach((line, index) => {
    let column = 1;
    for (const c of line) {
      places.push({ at: { line: index + 1, column }, offset });
      offset += c.length;
      column += 1;
    }
    places.push({ at: { line: index + 1, column }, offset });  // the line's end
    offset += 1;
  });
  return places;
}

test('every place maps to its offset and back, astral characters and line ends of every kind included', () => {
  for (const text of ['ぱーと1\n𝄞ど4𝄞れ4\n\n🎵', 'ぱーと1\r\nど4\r\n𝄢み', 'ぱーと1\rど\r\rれ', '𝄞𝄞𝄞']) {
    const doc = docOf(text);
    const many = placer(doc);
    for (const { at, offset } of placesOf(text)) {
      const where = `${JSON.stringify(text)} ${at.line}:${at.column}`;
      assert.equal(offsetOf(doc, at), offset, `offsetOf ${where}`);
      assert.equal(many(at), offset, `placer ${where}`);
      assert.deepEqual(atOf(doc, offset), at, `atOf ${where}`);
    }
  }
});

test('the editor ends lines as the core does, so a CR LF text and its LF text agree', () => {
  const doc = docOf('ぱーと1\r\nど\r\nれ');
  assert.equal(doc.lines, 3);
  assert.equal(doc.toString(), 'ぱーと1\nど\nれ');
  assert.equal(doc.sliceString(offsetOf(doc, { line: 3, column: 1 })), 'れ');
  // U+2028 ends no line for the core, nor for the editor.
  assert.equal(docOf('ど\u2028れ').lines, 1);
});

test('places outside the text are held to its lines and their ends', () => {
  const doc = docOf('ど𝄞\nれ');
  const many = placer(doc);
  const cases = [
    [{ line: 1, column: 99 }, 3, 'a column past the line is its end'],
    [{ line: 9, column: 1 }, 4, 'a line past the last is the last'],
    [{ line: 0, column: 1 }, 0, 'line 0 is the first'],
    [{ line: 2, column: 0 }, 4, 'column 0 is the line\'s start'],
  ];
  for (const [at, offset, why] of cases) {
    assert.equal(offsetOf(doc, at), offset, `offsetOf: ${why}`);
    assert.equal(many(at), offset, `placer: ${why}`);
  }
});

test('a placer answers for many places on one long line, in any order', () => {
  const line = '𝄞ど'.repeat(5000);
  const doc = docOf(`ぱーと1\n${line}`);
  const many = placer(doc);
  for (const column of [10000, 1, 9999, 5000, 2, 10001]) {
    assert.equal(many({ line: 2, column }), offsetOf(doc, { line: 2, column }), `column ${column}`);
  }
});

test('a place is before another by line, then column', () => {
  const cases = [
    [{ line: 1, column: 9 }, { line: 2, column: 1 }, true],
    [{ line: 2, column: 1 }, { line: 2, column: 2 }, true],
    [{ line: 2, column: 2 }, { line: 2, column: 2 }, false],
    [{ line: 2, column: 1 }, { line: 1, column: 2_000_000 }, false],
  ];
  for (const [a, b, expected] of cases) assert.equal(isBefore(a, b), expected, `${JSON.stringify(a)} ${JSON.stringify(b)}`);
});

// Files in and out: the names opened files and examples get, a file that
// is plainly no score, and the WAV's bound and name.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { MAX_SCORE_BYTES, MAX_WAV_SECONDS, exampleScore, isPlainlyNotText, openedScore, sizeRefusal, wavName, wavRefusal } from '../../src/files.js';

test('an opened file is named after the file, less .txt and the 楽譜 that ends a score\'s name', () => {
  const cases = [
    ['春楽譜.txt', '春'], ['春楽譜.TXT', '春'], ['春.txt', '春'], ['楽譜.txt', '楽譜.txt'],
    ['メモ', 'メモ'], ['楽譜の楽譜.txt', '楽譜の'], ['春楽譜.txt.bak', '春楽譜.txt.bak'],
  ];
  for (const [fileName, name] of cases) {
    assert.deepEqual(openedScore(fileName, 'ど', false), { name, fileName, text: 'ど', rewrite: false }, fileName);
  }
  assert.deepEqual(exampleScore({ name: 'ロック楽譜.txt', text: 'ぱーと1' }), { name: 'ロック', fileName: 'ロック楽譜.txt', text: 'ぱーと1' });
});

test('a file with a NUL, or with more undecodable bytes than half its characters, is no score', () => {
  const cases = [
    [{ text: 'ぱーと1\nど', undecodable: 0 }, false],
    [{ text: 'ど\0', undecodable: 0 }, true, 'a NUL'],
    [{ text: '\ufffd\ufffdどど', undecodable: 2 }, false, 'half'],
    [{ text: '\ufffd\ufffd\ufffdど', undecodable: 3 }, true, 'more than half'],
    // Characters are counted, not UTF-16 units: four astral characters
    // are four, and two undecodable bytes are not more than half of them.
    [{ text: '𝄞𝄞\ufffd\ufffd', undecodable: 2 }, false, 'astral characters'],
    [{ text: '', undecodable: 0 }, false, 'an empty file'],
    // Random bytes decode mostly as something, but one character in eight
    // is a control character; a score has tabs and line ends only.
    [{ text: 'ｱ\x07ﾈ語\x1b\x02ﾃ\x10ｷ字\x05', undecodable: 0 }, true, 'random bytes'],
    [{ text: 'ぱーと1\r\n\tど4れ4み4\r\n'.repeat(3) + '\x0c', undecodable: 0 }, false, 'a form feed in a score'],
  ];
  for (const [decoded, expected, why = decoded.text] of cases) assert.equal(isPlainlyNotText(decoded), expected, why);
});

test('a file larger than the program reads is refused before it is read', () => {
  assert.equal(MAX_SCORE_BYTES, 128 * 1024 * 1024);
  assert.equal(sizeRefusal('曲楽譜.txt', MAX_SCORE_BYTES), null);
  assert.equal(sizeRefusal('曲楽譜.txt', MAX_SCORE_BYTES + 1),
    '「曲楽譜.txt」は 128 MB より大きいので開きませんでした（楽譜は 128 MB までです）。');
});

test('a WAV is made of up to ten minutes of music, and named beside the .mid', () => {
  assert.equal(MAX_WAV_SECONDS, 600);
  assert.equal(wavRefusal(600), null);
  assert.equal(wavRefusal(600.5), 'この曲は約 11 分あり、WAV にできる 10 分を超えるため、WAV は作りませんでした。.mid を保存してください。');
  assert.match(wavRefusal(3601), /約 61 分/);
  assert.equal(wavName('春演奏.mid'), '春演奏.wav');
  assert.equal(wavName('演奏.mid.mid'), '演奏.mid.wav');
});

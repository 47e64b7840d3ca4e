// Files in and out: the name an opened file or an example gets on the
// shelf, a file that is plainly no score, and the bounds and names of the
// downloads. The MIDI file's own name comes from the core.
import { SCORE_SUFFIX } from './shelf.js';

// An opened file as a new score on the shelf: named after the file, less
// .txt and the 楽譜 that ends a score's name (the file's whole name where
// nothing is left).
export function openedScore(fileName, text, rewrite) {
  const name = fileName.replace(/\.txt$/i, '').replace(/楽譜$/, '') || fileName;
  return { name, fileName, text, rewrite };
}

// An example as a new score, named without its 楽譜.txt.
export function exampleScore(example) {
  return { name: example.name.replace(SCORE_SUFFIX, ''), fileName: example.name, text: example.text };
}

// A file with NUL bytes, mostly bytes that no encoding reads, or control
// characters in more than one character of twenty, is no score (a
// picture, a program, random bytes, of which one in eight is a control
// character; text in any encoding has none but tabs and line ends):
// `decoded` is the core's { text, undecodable }, the count of characters
// that stand for bytes no encoding reads.
export function isPlainlyNotText(decoded) {
  let characters = 0;
  let controls = 0;
  for (const character of decoded.text) {
    characters += 1;
    const code = character.codePointAt(0);
    if ((code < 0x20 && code !== 0x09 && code !== 0x0a && code !== 0x0d) || code === 0x7f) controls += 1;
  }
  return decoded.text.includes('\0') || decoded.undecodable * 2 > characters || controls * 20 > characters;
}

// The largest score the program reads; the page refuses a larger file at
// once, before reading any of it.
export const MAX_SCORE_BYTES = 128 * 1024 * 1024;

// Why a file is not opened for its size, or null.
export function sizeRefusal(name, bytes) {
  if (bytes <= MAX_SCORE_BYTES) return null;
  return `「${name}」は 128 MB より大きいので開きませんでした（楽譜は 128 MB までです）。`;
}

// A WAV takes 176 KB a second, and its rendering four times that in the
// browser's memory: longer music goes as a .mid.
export const MAX_WAV_SECONDS = 10 * 60;

// Why a WAV of music `seconds` long is not made, or null when it is.
export function wavRefusal(seconds) {
  if (seconds <= MAX_WAV_SECONDS) return null;
  return `この曲は約 ${Math.ceil(seconds / 60)} 分あり、WAV にできる ${MAX_WAV_SECONDS / 60} 分を超えるため、WAV は作りませんでした。.mid を保存してください。`;
}

// The WAV's name beside the MIDI file's.
export function wavName(midiName) {
  return midiName.replace(/\.mid$/, '.wav');
}

// The WebAssembly core in a worker: a file's bytes or the editor's text in,
// the decoded text, the MIDI bytes and what the page shows of them out.
// Named by its bare name: the page's build and Node map it to the built
// module (web/built-modules.mjs).
import createModule from 'gakufu-core';
import { NOTE_BYTES } from './smf.js';

let module = null;

// A first conversion costs a good part of a second more than the next
// ones (the engine compiles the module's code on first use); it is done
// here, before anyone waits for it.
const WARM_UP_SCORE = 'ぱーと1\nてんぽ120 楽器0 ど4れ8み8 ＊1「Ｃ4」＊1「同」\nぱーと10\nばす4すね4';

export async function loadCore() {
  if (!module) {
    module = await createModule();
    convertText(WARM_UP_SCORE, { rewrite: true, expansionBudget: 1 << 16, maxOutputBytes: 1 << 20 });
  }
  return module;
}

// The text's code points as UTF-32 in the module's memory; a lone
// surrogate (only a script can hand one over) reads as U+FFFD, as the
// program reads an unpaired half of a UTF-16 file.
function writeText(text) {
  const buffer = module._gakufu_text_buffer(text.length) >>> 2;
  const heap = module.HEAPU32;
  let n = 0;
  for (let i = 0; i < text.length; ++i) {
    let c = text.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const low = text.charCodeAt(i + 1);
      if (low >= 0xdc00 && low <= 0xdfff) {
        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
        ++i;
      }
    }
    if (c >= 0xd800 && c <= 0xdfff) c = 0xfffd;
    heap[buffer + n++] = c;
  }
  return n;
}

function readUtf8(pointer, size) {
  return new TextDecoder().decode(module.HEAPU8.subarray(pointer, pointer + size));
}

function writeBytes(bytes) {
  const buffer = module._gakufu_bytes_buffer(bytes.length);
  module.HEAPU8.set(bytes, buffer);
}

// A score file's bytes decoded by the program's own rules, in the core.
export function decodeBytes(bytes) {
  writeBytes(bytes);
  const undecodable = module._gakufu_decode();
  return { text: readUtf8(module._gakufu_decoded(), module._gakufu_decoded_size()), undecodable };
}

// The MIDI file's name (or with `sheet`, the sheet music's) for a score's
// name, by the program's own rule.
export function outputNameFor(name, sheet = false) {
  const encoded = new TextEncoder().encode(name);
  writeBytes(encoded);
  const pointer = sheet ? module._gakufu_sheet_name(encoded.length) : module._gakufu_output_name(encoded.length);
  let end = pointer;
  while (module.HEAPU8[end] !== 0) ++end;
  return readUtf8(pointer, end - pointer);
}

// `startAt` ({ line, column }, or null) plays from that place of the text;
// with `sheet`, the score's sheet music comes too (MusicXML), titled after
// `scoreName`.
// `sheet` as the core takes it: none, plain, or with 音名 or 階名 under the
// notes.
const SHEET_MODES = { fixed: 2, movable: 3 };

export function convertText(text, { rewrite, expansionBudget, maxOutputBytes, startAt = null, sheet = false, scoreName = '', allFindings = false }) {
  if (sheet) writeBytes(new TextEncoder().encode(scoreName ?? ''));
  const length = writeText(text);
  module._gakufu_convert(rewrite ? 1 : 0, expansionBudget, maxOutputBytes, length,
    startAt ? startAt.line : 0, startAt ? startAt.column : 0, SHEET_MODES[sheet] ?? (sheet ? 1 : 0), allFindings ? 0 : 1);
  const midi = module.HEAPU8.slice(module._gakufu_midi(), module._gakufu_midi() + module._gakufu_midi_size());
  // The notes' bytes as they lie; the page reads them through smf.js's Notes.
  const first = module._gakufu_notes();
  const notes = module.HEAPU8.slice(first, first + module._gakufu_note_count() * NOTE_BYTES).buffer;
  const reportPointer = module._gakufu_report();
  let end = reportPointer;
  while (module.HEAPU8[end] !== 0) ++end;
  const report = JSON.parse(new TextDecoder().decode(module.HEAPU8.subarray(reportPointer, end)));
  const division = module._gakufu_division();
  const tempoEvents = new Float64Array(module.HEAPU8.buffer, module._gakufu_tempi(), module._gakufu_tempo_count() * 2);
  const tempos = [];
  for (let i = 0; i < tempoEvents.length; i += 2) tempos.push({ tick: tempoEvents[i], microseconds: tempoEvents[i + 1] });
  const musicxml = sheet ? readUtf8(module._gakufu_sheet(), module._gakufu_sheet_size()) : null;
  return {
    midi, division, tempos, tracks: report.tracks, notes, findings: report.findings, hints: report.hints, notices: report.notices,
    // The findings as the page lists them (a long run on one line as one,
    // at most a thousand), and how many there were in all.
    findingTotal: module._gakufu_finding_total(),
    musicxml, memoryBytes: module.HEAPU8.length,
  };
}

// The notation's names and command words, from the core's own tables.
export function notationWords() {
  const pointer = module._gakufu_words();
  let end = pointer;
  while (module.HEAPU8[end] !== 0) ++end;
  return JSON.parse(readUtf8(pointer, end - pointer));
}

// The part that text typed at the end of `text` would go to, as the core
// reads the score: { part, rhythm, phrases } (part 0: a part not played;
// rhythm: drum names are read there; phrases: the numbers a recall there
// may name, in the order recorded), or null where such text goes to no part (a
// part line, a comment, a region not to be read). The text after the caret
// cannot change that, so the caller hands over the text before it.
export function partAt(text, at) {
  const length = writeText(text);
  const found = module._gakufu_part_at(length, at.line, at.column);
  if (found < 0) return null;
  const phrases = Array.from(new Int32Array(module.HEAPU8.buffer, module._gakufu_part_phrases(), module._gakufu_part_phrase_count()));
  return { part: found & 0xff, rhythm: (found & 0x100) !== 0, phrases };
}

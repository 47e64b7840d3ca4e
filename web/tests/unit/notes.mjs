// Notes laid out as the core hands them over (web/gakufu_web.cc's
// CheckNote, NOTE_BYTES each), for the tests of what reads them.
import { NOTE_BYTES, Notes } from '../../src/smf.js';

// Each note { start, length, at, end, part, key, track, velocity }, places
// as [line, column] (left out: none).
export function notesOf(list) {
  const buffer = new ArrayBuffer(list.length * NOTE_BYTES);
  const doubles = new Float64Array(buffer);
  const ints = new Int32Array(buffer);
  const bytes = new Uint8Array(buffer);
  list.forEach((note, i) => {
    doubles[i * 6] = note.start ?? 0;
    doubles[i * 6 + 1] = note.length ?? 96;
    [ints[i * 12 + 4], ints[i * 12 + 5]] = note.at ?? [0, 0];
    [ints[i * 12 + 6], ints[i * 12 + 7]] = note.end ?? [0, 0];
    ints[i * 12 + 11] = -1;
    bytes[i * NOTE_BYTES + 40] = note.track ?? 1;
    bytes[i * NOTE_BYTES + 41] = note.part ?? 1;
    bytes[i * NOTE_BYTES + 42] = note.key ?? 60;
    bytes[i * NOTE_BYTES + 43] = note.velocity ?? 100;
  });
  return new Notes(buffer);
}

// gakufu's sheet music read by the Verovio toolkit: every *五線譜.musicxml
// in FOLDER loads without a warning, and the notes of its time map (onset
// in quarters, key) are those of gakufu's own MIDI file, as
// tests/e2e/sheet_readers.py wrote them beside it (*.notes.json).
//   node web/tests/verovio_check.mjs FOLDER
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import createVerovioModule from 'verovio/wasm';
import { VerovioToolkit, enableLogToBuffer } from 'verovio/esm';

const folder = process.argv[2];
const module = await createVerovioModule();
const toolkit = new VerovioToolkit(module);
enableLogToBuffer(true, module);
const DIVISION = 96;

// As in sheet_readers.py: exact where every onset is whole ticks, else
// within the file's rounding.
function compare(ours, theirs, strict) {
  if (ours.length !== theirs.length) return `${theirs.length} notes, gakufu ${ours.length}`;
  const key = ([t, k]) => [Math.round(t * DIVISION), k];
  const byTime = (a, b) => a[0] - b[0] || a[1] - b[1];
  if (strict) {
    const a = ours.map(key).sort(byTime);
    const b = theirs.map(key).sort(byTime);
    for (let i = 0; i < a.length; ++i)
      if (a[i][0] !== b[i][0] || a[i][1] !== b[i][1]) return `note at tick ${b[i][0]} key ${b[i][1]}, gakufu tick ${a[i][0]} key ${a[i][1]}`;
    return null;
  }
  const keys = (list) => list.map(([, k]) => k).sort((a, b) => a - b).join();
  if (keys(ours) !== keys(theirs)) return 'other keys';
  const a = [...ours].sort(byTime);
  const b = [...theirs].sort(byTime);
  for (let i = 0; i < a.length; ++i)
    if (Math.abs(a[i][0] - b[i][0]) > 0.25 + a[i][0] / 50) return `onset ${b[i][0]} against ${a[i][0]}`;
  return null;
}

let failures = 0;
let count = 0;
for (const name of readdirSync(folder).filter((n) => n.endsWith('五線譜.musicxml')).sort()) {
  const stem = join(folder, name.slice(0, -'五線譜.musicxml'.length));
  let expected;
  try {
    expected = JSON.parse(readFileSync(`${stem}.notes.json`, 'utf8'));
  } catch {
    continue;  // gakufu could not write it: said by sheet_readers.py
  }
  ++count;
  const xml = readFileSync(join(folder, name), 'utf8');
  // Verovio gives a drum (an unpitched note) no key: it is the key of the
  // drum its note names, as the file's instruments say.
  const drumKeys = new Map();
  for (const [, id, key] of xml.matchAll(/<note id="([^"]+)">(?:(?!<\/note>).)*?<instrument id="P\d+-I(\d+)"\/>/g)) drumKeys.set(id, Number(key));
  // Its time map lists the later notes of a tie as notes of their own: a
  // tied note is one note, at its first.
  const continued = new Set([...xml.matchAll(/<note id="([^"]+)">(?:(?!<\/note>).)*?<tie type="stop"\/>/g)].map(([, id]) => id));
  const loaded = toolkit.loadData(xml);
  const log = toolkit.getLog().split('\n').filter((line) => /warning|error/i.test(line));
  const notes = [];
  if (loaded) {
    for (const moment of toolkit.renderToTimemap({ includeRests: false, includeMeasures: false }))
      for (const id of (moment.on ?? []).filter((i) => !continued.has(i))) notes.push([moment.qstamp, drumKeys.get(id) ?? toolkit.getMIDIValuesForElement(id).pitch]);
  }
  const problem = !loaded ? 'not loaded' : log.length ? log.slice(0, 3).join(' / ') : compare(expected.notes, notes, expected.strict);
  if (problem) {
    ++failures;
    console.log(`FAIL ${name}: ${problem}`);
  } else {
    console.log(`ok   ${name} (${expected.strict ? 'exact' : 'within rounding'})`);
  }
}
console.log(`${count} scores read by Verovio ${toolkit.getVersion()}, ${failures} failed`);
process.exitCode = failures ? 1 : 0;

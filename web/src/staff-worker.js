// The staff's engraver in a worker of its own: MusicXML in, the pages as
// SVG and each note's time out. Verovio (LGPL) is loaded at run time from
// its own unchanged files under verovio/, so that it stays replaceable, and
// only once the staff is first shown.
let toolkit = null;
let module = null;
let VerovioToolkit = null;

async function load() {
  const base = new URL('./verovio/', self.location.href);
  const [{ default: createModule }, verovio] = await Promise.all([
    import(new URL('verovio-module.mjs', base).href),
    import(new URL('verovio.mjs', base).href),
  ]);
  module = await createModule();
  VerovioToolkit = verovio.VerovioToolkit;
  toolkit = new VerovioToolkit(module);
  // Warnings are gathered for the page rather than printed.
  verovio.enableLogToBuffer(true, module);
  // The engine compiles the engraver's code as it first runs: a small
  // score engraved now spares the user's first score that wait.
  toolkit.setOptions(options(false, 600));
  toolkit.loadData(WARM_UP);
  toolkit.renderToSVG(1);
}

const WARM_UP = '<?xml version="1.0" encoding="UTF-8"?><score-partwise version="4.0"><part-list><score-part id="P1"><part-name>P</part-name></score-part></part-list>' +
  '<part id="P1"><measure number="1"><attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>' +
  '<note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration><type>half</type></note><note><pitch><step>E</step><alter>1</alter><octave>4</octave></pitch><duration>1</duration><type>quarter</type><accidental>flat</accidental></note><note><rest/><duration>1</duration><type>quarter</type></note></measure></part></score-partwise>';
const ready = load();

// Screen: one page a system, as wide as the view, so that the systems in
// view are drawn first and the rest after (each page is laid out only when
// drawn). Print: A4 pages (sizes in tenths of a millimetre).
function options(print, width) {
  // The music font's glyphs in text (the note of a tempo mark) travel
  // inside each picture: the page loads no font from elsewhere.
  const common = { header: 'none', footer: 'none', breaks: 'auto', svgViewBox: true, svgRemoveXlink: true, smuflTextFont: 'embedded' };
  if (print) return { ...common, pageWidth: 2100, pageHeight: 2970, scale: 45, pageMarginTop: 80, pageMarginBottom: 80 };
  return {
    ...common, pageWidth: Math.max(600, Math.round(width * 100 / 40)), scale: 40, adjustPageHeight: true, pageHeight: 60000,
    systemMaxPerPage: 1, pageMarginTop: 25, pageMarginBottom: 25,
  };
}

// The notes' times are worked out only when asked (at Play): engraving
// alone is what typing waits for.
function noteTimes() {
  const notes = [];
  const sounding = new Map();
  for (const moment of toolkit.renderToTimemap({ includeRests: false, includeMeasures: false })) {
    for (const note of moment.off ?? []) {
      if (sounding.has(note)) notes.push({ id: note, on: sounding.get(note), off: moment.tstamp });
      sounding.delete(note);
    }
    for (const note of moment.on ?? []) sounding.set(note, moment.tstamp);
  }
  return notes;
}

// The id of the note whose text holds the caret, or of the last one before
// it (typing at the end of a part): its system is the one drawn first.
function noteAt(xml, caret) {
  if (!caret) return null;
  let best = null;
  for (const [, id, line, column] of xml.matchAll(/<note id="(n(\d+)_(\d+)_\d+_\d+_\d+)"/g)) {
    const l = Number(line);
    const c = Number(column);
    if (l === 0 || l > caret.line || (l === caret.line && c > caret.column)) continue;
    if (!best || l > best.l || (l === best.l && c >= best.c)) best = { id, l, c };
  }
  return best?.id ?? null;
}

// A turn of the worker's event loop, in which a newer request can arrive.
const channel = new MessageChannel();
const turns = [];
channel.port1.onmessage = () => turns.shift()?.();
const nextTurn = () => new Promise((resolve) => { turns.push(resolve); channel.port2.postMessage(0); });

// Engraving while the user types: only the newest text matters. A request
// that arrives while one is being engraved replaces any that waits, and
// ends the one under way at its next page; its pages in view (the caret's
// system and those on screen) go out first, in one message, the others one
// by one after.
let wanted = null;
let engraving = false;
let screenOptions = '';

async function engraveLatest() {
  engraving = true;
  await ready;
  while (wanted) {
    const job = wanted;
    wanted = null;
    try {
      engrave(job) && await rest(job);
    } catch (error) {
      self.postMessage({ id: job.id, error: String(error) });
    }
  }
  engraving = false;
}

let remaining = [];

function engrave({ id, xml, width, caret, visible }) {
  const started = performance.now();
  // The options are set again only when the width changed.
  const wantedOptions = JSON.stringify(options(false, width));
  if (wantedOptions !== screenOptions) {
    toolkit.setOptions(JSON.parse(wantedOptions));
    screenOptions = wantedOptions;
  }
  if (!toolkit.loadData(xml)) throw new Error(toolkit.getLog() || 'loadData');
  const count = toolkit.getPageCount();
  const first = new Set();
  const note = noteAt(xml, caret);
  const caretPage = note ? toolkit.getPageWithElement(note) : 0;
  if (caretPage > 0) first.add(caretPage);
  const [low, high] = visible ?? [1, 2];
  for (let page = Math.max(1, low); page <= Math.min(count, high); ++page) first.add(page);
  if (first.size === 0) first.add(1);
  const pages = [...first].map((page) => [page, toolkit.renderToSVG(page)]);
  remaining = [];
  for (let page = 1; page <= count; ++page) if (!first.has(page)) remaining.push(page);
  self.postMessage({ id, count, pages, done: remaining.length === 0, milliseconds: performance.now() - started });
  return remaining.length > 0;
}

async function rest({ id }) {
  for (const page of remaining) {
    await nextTurn();
    if (wanted) return;
    self.postMessage({ id, pages: [[page, toolkit.renderToSVG(page)]], done: page === remaining.at(-1) });
  }
}

// Printing has a toolkit of its own, so that the screen's stays loaded.
async function printPages(xml) {
  const printer = new VerovioToolkit(module);
  try {
    printer.setOptions(options(true));
    printer.loadData(xml);
    const pages = [];
    for (let page = 1; page <= printer.getPageCount(); ++page) pages.push(printer.renderToSVG(page));
    return pages;
  } finally {
    printer.destroy();
  }
}

self.onmessage = async ({ data }) => {
  const { id, xml, print, times } = data;
  if (!print && !times) {
    if (wanted) self.postMessage({ id: wanted.id, superseded: true });
    wanted = data;
    if (!engraving) engraveLatest();
    return;
  }
  try {
    await ready;
    if (times) self.postMessage({ id, notes: noteTimes() });
    else self.postMessage({ id, pages: await printPages(xml) });
  } catch (error) {
    self.postMessage({ id, error: String(error) });
  }
};

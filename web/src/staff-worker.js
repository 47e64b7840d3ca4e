// The staff's engraver in a worker of its own: MusicXML in, the pages as
// SVG and each note's time out. Verovio (LGPL) is loaded at run time from
// its own unchanged files under verovio/, so that it stays replaceable, and
// only once the staff is first shown.
import { cutMeasures, lastMeasure, measureOf } from './staff-cut.js';

let toolkit = null;       // the whole score, on screen
let previewer = null;     // the measures in view, cut out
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
  previewer = new VerovioToolkit(module);
  for (const engraver of [toolkit, previewer]) {
    engraver.setOptions(options(false, 600));
    engraver.loadData(WARM_UP);
    engraver.renderToSVG(1);
  }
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
  // The print heads its first page with the score's title.
  if (print) return { ...common, header: 'auto', pageWidth: 2100, pageHeight: 2970, scale: 45, pageMarginTop: 80, pageMarginBottom: 80 };
  return {
    ...common, pageWidth: Math.max(600, Math.round(width * 100 / 40)), scale: 40, adjustPageHeight: true, pageHeight: 60000,
    systemMaxPerPage: 1, pageMarginTop: 25, pageMarginBottom: 25,
    // Each measure's number, for knowing which measures each system holds.
    svgAdditionalAttribute: ['measure@n'],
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
// ends the one under way at its next step.
//
// Each text is engraved in two steps. First the systems in view (those on
// screen, or around the caret's note): their measures cut out of the text
// and engraved alone, with the systems beginning where the last layout of
// the whole score began them, so that they look as they will; reading and
// laying out the whole score takes three to four times as long, which is
// what kept the staff 0.2 s and more behind the typing. Then, once no newer
// text has come for a moment (QUIET), the whole score: the systems in view
// first, the rest one by one after. The wait keeps the whole score's layout,
// which cannot be stopped once begun, from holding up the next keystroke's
// preview while the user types. Play, which takes the notes' times from the
// whole score, cuts the wait short ({ hurry }). The preview has a toolkit
// of its own, so that the whole score stays loaded in the other.
const QUIET = 250;
let wanted = null;
let engraving = false;
let lastRequest = 0;
let hurried = false;
let wake = null;
const pause = (ms) => new Promise((resolve) => {
  wake = resolve;
  setTimeout(resolve, ms);
});
// The last whole layout: the first and last measure of each system, and
// the options it was made with.
let layout = null;

async function engraveLatest() {
  engraving = true;
  await ready;
  while (wanted) {
    const job = wanted;
    wanted = null;
    try {
      if (tryPreview(job)) {
        for (let left = QUIET - (performance.now() - lastRequest); !wanted && !hurried && left > 0; left = QUIET - (performance.now() - lastRequest)) await pause(left);
        if (wanted) {
          self.postMessage({ id: job.id, superseded: true });
          continue;
        }
      }
      await engrave(job);
    } catch (error) {
      self.postMessage({ id: job.id, error: String(error) });
    }
  }
  engraving = false;
  hurried = false;
}

// Each toolkit keeps its options from one text to the next; they are set
// again only when the view's width changes.
const optionsSet = new Map();
function setScreenOptions(engraver, width, breaks, more = {}) {
  const wantedOptions = JSON.stringify({ ...options(false, width), breaks, ...more });
  if (optionsSet.get(engraver) !== wantedOptions) {
    engraver.setOptions(JSON.parse(wantedOptions));
    optionsSet.set(engraver, wantedOptions);
  }
  return wantedOptions;
}

// The systems to draw first, counted from 1: those on screen, or, when the
// caret's note is elsewhere (the view goes there), as many around it.
function firstPages(visible, caretPage, count) {
  let [low, high] = visible ?? [1, 2];
  if (caretPage > 0 && (caretPage < low || caretPage > high)) {
    const span = high - low;
    low = Math.max(1, caretPage - span);
    high = caretPage;
  }
  return [Math.max(1, Math.min(low, count)), Math.max(1, Math.min(high, count))];
}

// The systems in view from the measures the last layout put in them; false
// when there is none to go by (the first text, another width).
function preview({ id, xml, width, caret, visible }) {
  const started = performance.now();
  const screen = JSON.stringify({ ...options(false, width), breaks: 'auto' });
  if (!layout || layout.options !== screen) return false;
  const systems = layout.systems;
  const note = noteAt(xml, caret);
  const measure = note ? measureOf(xml, note) : null;
  let caretPage = 0;
  if (measure !== null) {
    caretPage = systems.findIndex(([, last]) => measure <= last) + 1 || systems.length;
  }
  const [low, high] = firstPages(visible, caretPage, systems.length);
  const from = systems[low - 1][0];
  const to = Math.max(systems[high - 1][1], high === systems.length ? measure ?? 0 : 0);
  // A cut much longer than the systems in view (the text grew by more than
  // a system past the last layout's end) is not worth it.
  if (to - from + 1 > 2 * (systems[high - 1][1] - from + 1) + 8) return false;
  // Measures past the last layout's (typed at the end) go on in systems
  // of as many measures as the layout's have on average.
  const starts = systems.map(([first]) => first);
  const lastLast = systems.at(-1)[1];
  const span = Math.max(1, Math.round((lastLast - systems[0][0] + 1) / systems.length));
  for (let next = lastLast + 1; next <= to; next += span) starts.push(next);
  const cut = cutMeasures(xml, from, to, starts);
  if (!cut) return false;
  // Where the cut reaches the score's end, no system follows its own;
  // elsewhere its last system is a full one, spread to the width as the
  // whole score's are (Verovio spreads a last system only when it is
  // nearly full).
  const ends = to >= lastMeasure(xml);
  // (0.8 is Verovio's own; options set once stay set until set again.)
  setScreenOptions(previewer, width, 'encoded', { minLastJustification: ends ? 0.8 : 0 });
  if (!previewer.loadData(cut)) return false;
  const pages = [];
  for (let page = 1; page <= previewer.getPageCount(); ++page) pages.push([low + page - 1, previewer.renderToSVG(page)]);
  self.postMessage({ id, pages, preview: true, ends, milliseconds: performance.now() - started });
  return true;
}

// A preview that fails leaves the work to the whole score's engraving.
function tryPreview(job) {
  try {
    return preview(job);
  } catch (error) {
    console.warn('staff preview:', error);
    return false;
  }
}

async function engrave({ id, xml, width, caret, visible }) {
  const started = performance.now();
  const screen = setScreenOptions(toolkit, width, 'auto');
  if (!toolkit.loadData(xml)) throw new Error(toolkit.getLog() || 'loadData');
  const count = toolkit.getPageCount();
  const systems = new Array(count);
  const render = (page) => {
    const svg = toolkit.renderToSVG(page);
    const numbers = [...svg.matchAll(/ data-n="(\d+)"/g)].map((m) => Number(m[1]));
    systems[page - 1] = numbers.length ? [Math.min(...numbers), Math.max(...numbers)] : [0, 0];
    return [page, svg];
  };
  const note = noteAt(xml, caret);
  const [low, high] = firstPages(visible, note ? toolkit.getPageWithElement(note) : 0, count);
  const first = [];
  for (let page = low; page <= high; ++page) first.push(render(page));
  const rest = [];
  for (let page = 1; page <= count; ++page) if (page < low || page > high) rest.push(page);
  self.postMessage({ id, count, pages: first, done: rest.length === 0, milliseconds: performance.now() - started });
  for (const page of rest) {
    await nextTurn();
    if (wanted) return;
    self.postMessage({ id, pages: [render(page)], done: page === rest.at(-1) });
  }
  layout = { options: screen, systems };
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
  if (data.hurry) {
    hurried = engraving;
    wake?.();
    return;
  }
  if (!print && !times) {
    if (wanted) self.postMessage({ id: wanted.id, superseded: true });
    wanted = data;
    lastRequest = performance.now();
    wake?.();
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

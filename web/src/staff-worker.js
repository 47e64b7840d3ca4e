// The staff's engraver in a worker of its own: MusicXML in, the pages as
// SVG and each note's time out. Verovio (LGPL) is loaded at run time from
// its own unchanged files under verovio/, so that it stays replaceable, and
// only once the staff is first shown.
let toolkit = null;

async function load() {
  const base = new URL('./verovio/', self.location.href);
  const [{ default: createModule }, { VerovioToolkit, enableLogToBuffer }] = await Promise.all([
    import(new URL('verovio-module.mjs', base).href),
    import(new URL('verovio.mjs', base).href),
  ]);
  const module = await createModule();
  toolkit = new VerovioToolkit(module);
  // Warnings are gathered for the page rather than printed.
  enableLogToBuffer(true, module);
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

// Screen: one long page as wide as the view. Print: A4 pages (sizes in
// tenths of a millimetre).
function options(print, width) {
  // The music font's glyphs in text (the note of a tempo mark) travel
  // inside each picture: the page loads no font from elsewhere.
  const common = { header: 'none', footer: 'none', breaks: 'auto', svgViewBox: true, svgRemoveXlink: true, smuflTextFont: 'embedded' };
  if (print) return { ...common, pageWidth: 2100, pageHeight: 2970, scale: 45, pageMarginTop: 80, pageMarginBottom: 80 };
  return { ...common, pageWidth: Math.max(600, Math.round(width * 100 / 40)), scale: 40, adjustPageHeight: true, pageHeight: 60000 };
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

self.onmessage = async ({ data }) => {
  const { id, xml, width, print, times } = data;
  try {
    await ready;
    if (times) {
      self.postMessage({ id, notes: noteTimes() });
      return;
    }
    const started = performance.now();
    toolkit.setOptions(options(print, width));
    toolkit.loadData(xml);
    const pages = [];
    for (let page = 1; page <= toolkit.getPageCount(); ++page) pages.push(toolkit.renderToSVG(page));
    self.postMessage({ id, pages, log: toolkit.getLog(), milliseconds: performance.now() - started });
  } catch (error) {
    self.postMessage({ id, error: String(error) });
  }
};

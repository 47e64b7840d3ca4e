// The staff's preview against the whole score: the systems engraved from
// measures cut out of the program's MusicXML (web/src/staff-cut.js) must
// put every note where the whole score's layout puts it, for every window
// of two systems of every example and of a few scores made to try the cut
// (a pickup and changing time signatures, a grand staff, drums). Runs in
// Node on the page's own Verovio.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root, run } from './harness.mjs';
import { cutMeasures, lastMeasure, measureOf } from '../src/staff-cut.js';

const native = process.env.GAKUFU_NATIVE ?? join(root, 'build', 'default', 'src', 'app', 'gakufu');
const verovio = join(root, 'web', 'node_modules', 'verovio', 'dist');
const { default: createModule } = await import(join(verovio, 'verovio-module.mjs'));
const { VerovioToolkit, enableLogToBuffer } = await import(join(verovio, 'verovio.mjs'));
const module = await createModule();
enableLogToBuffer(true, module);
const whole = new VerovioToolkit(module);
const cut = new VerovioToolkit(module);

function sheet(text) {
  const dir = mkdtempSync(join(tmpdir(), 'gakufu-cut-'));
  try {
    writeFileSync(join(dir, '曲楽譜.txt'), text);
    const { status, stderr } = spawnSync(native, ['--musicxml', join(dir, '曲楽譜.txt')], { encoding: 'utf8' });
    assert.equal(status, 0, stderr);
    return readFileSync(join(dir, '曲五線譜.musicxml'), 'utf8');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The screen's options, as the staff's worker sets them (for the cut, with
// its last system spread to the width unless it ends the score).
const screen = (width, breaks) => ({
  header: 'none', footer: 'none', breaks, svgViewBox: true, svgRemoveXlink: true, smuflTextFont: 'embedded',
  pageWidth: Math.round(width * 100 / 40), scale: 40, adjustPageHeight: true, pageHeight: 60000,
  systemMaxPerPage: 1, pageMarginTop: 25, pageMarginBottom: 25, svgAdditionalAttribute: ['measure@n'],
});

// Each note of a picture, with where its head is drawn (in the picture's
// units: 25 to a pixel of the screen).
const heads = (svg) => [...svg.matchAll(/<g id="(n[\d_]+)" class="note"[^]*?<g class="notehead">\s*<use [^>]*transform="translate\(([-\d]+), ([-\d]+)\)/g)]
  .map(([, id, x, y]) => ({ id, x: Number(x), y: Number(y) }));

// The cut's systems are laid out on their own, so a note may stand a
// little aside from its place in the whole score (mostly under a pixel; at
// most some twenty, across a narrow system's measures, and a few pixels up
// or down where the staves of a system are spaced for what they hold);
// a wrong clef, a time signature drawn again or a system broken elsewhere
// moves notes farther, or other notes into the system.
const ACROSS = 24 * 25;
const UPDOWN = 5 * 25;
const worst = { x: 0, y: 0 };

function comparePreviews(xml, width) {
  whole.setOptions(screen(width, 'auto'));
  whole.loadData(xml);
  const pages = [];
  for (let page = 1; page <= whole.getPageCount(); ++page) {
    const svg = whole.renderToSVG(page);
    const numbers = [...svg.matchAll(/ data-n="(\d+)"/g)].map((m) => Number(m[1]));
    pages.push({ heads: heads(svg), first: Math.min(...numbers), last: Math.max(...numbers) });
  }
  assert.ok(pages.length >= 2, `${pages.length} systems`);
  for (let low = 0; low + 1 < pages.length; ++low) {
    const part = cutMeasures(xml, pages[low].first, pages[low + 1].last, pages.map((p) => p.first));
    const ends = pages[low + 1].last >= lastMeasure(xml);
    cut.setOptions({ ...screen(width, 'encoded'), minLastJustification: ends ? 0.8 : 0 });
    assert.ok(cut.loadData(part), cut.getLog());
    assert.equal(cut.getPageCount(), 2, `systems ${low + 1}-${low + 2}`);
    for (let i = 0; i < 2; ++i) {
      const drawn = heads(cut.renderToSVG(i + 1));
      const expected = pages[low + i].heads;
      const where = `system ${low + i + 1} of ${pages.length}`;
      assert.deepEqual(drawn.map((h) => h.id), expected.map((h) => h.id), where);
      drawn.forEach((h, j) => {
        const dx = Math.abs(h.x - expected[j].x);
        const dy = Math.abs(h.y - expected[j].y);
        worst.x = Math.max(worst.x, dx);
        worst.y = Math.max(worst.y, dy);
        assert.ok(dx <= ACROSS && dy <= UPDOWN, `${where}: ${h.id} at ${h.x}, ${h.y} instead of ${expected[j].x}, ${expected[j].y}`);
      });
    }
  }
}

const made = {
  'a pickup, then bars of 3/4 and 2/4': `ぱーと1\nそ4|${'ど4れ4み4|'.repeat(10)}${'ふぁ4そ4|'.repeat(10)}\n`,
  'a grand staff with ties over the bar lines': `ぱーと1\n${'下下ど2上上ど4そ2+|ふぁ4み2れ2|'.repeat(12)}\n`,
  'eighty bars': `ぱーと1\nてんぽ120\n${'ど4れ4み4ふぁ4|そ4ら4し4上ど4下|'.repeat(40)}\n`,
};
const examples = readdirSync(join(root, 'examples')).filter((n) => n.endsWith('楽譜.txt'));

await run([
  ['the systems cut out of a score look as they do in the whole score', () => {
    for (const [name, text] of Object.entries(made)) {
      try {
        comparePreviews(sheet(text), 400);
      } catch (error) {
        error.message = `${name}: ${error.message}`;
        throw error;
      }
    }
  }],

  ['and so in every example, at two widths', () => {
    for (const name of examples) {
      let text = readFileSync(join(root, 'examples', name), 'utf8');
      // Long enough for three systems at least.
      text = `${text}\n${text}\n${text}`;
      for (const width of [400, 900]) {
        try {
          comparePreviews(sheet(text), width);
        } catch (error) {
          error.message = `${name} at ${width}: ${error.message}`;
          throw error;
        }
      }
    }
  }],

  ['a note is found in its measure (a pickup is measure 0), and the last measure by its number', () => {
    // The whole note after the last bar line is split over two bars of 3/4.
    const xml = sheet('ぱーと1\nそ4|ど4れ4み4|ふぁ1\n');
    const cases = [['n2_1_2_3_1', 0], ['n2_6_2_8_3', 1], ['n2_11_2_14_5', 2], ['n2_11_2_14_6', 3], ['n9_9_9_9_9', null]];
    for (const [id, measure] of cases) assert.equal(measureOf(xml, id), measure, id);
    assert.equal(lastMeasure(xml), 3);
  }],
]);
console.log(`the farthest a note stood aside: ${(worst.x / 25).toFixed(1)} px across, ${(worst.y / 25).toFixed(1)} px up or down`);

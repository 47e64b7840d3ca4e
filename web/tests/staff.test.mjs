// The 五線譜 view in Chromium, used as a person uses it: the tab, typing,
// clicks on notes, playing, the MusicXML download (the program's very
// bytes) and printing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, root, run, serve } from './harness.mjs';

const native = process.env.GAKUFU_NATIVE ?? join(root, 'build', 'default', 'src', 'app', 'gakufu');

// The program's sheet music of a score named `name`.
function programSheet(text, name) {
  const dir = mkdtempSync(join(tmpdir(), 'gakufu-staff-'));
  try {
    const score = join(dir, name);
    writeFileSync(score, text);
    const { status, stderr } = spawnSync(native, ['--musicxml', score], { encoding: 'utf8' });
    assert.equal(status, 0, stderr);
    return readFileSync(join(dir, name.replace(/楽譜\.txt$/, '五線譜.musicxml')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const server = await serve();
const browser = await launch();
const page = await openPage(browser, server.url);
await page.waitForFunction(() => document.querySelectorAll('#tracks tbody tr').length > 0);

// The notes drawn on the staff, by their ids (which name their text), of
// the systems engraved from the latest text (a system still showing an
// older text until its own arrives is marked stale).
const FRESH = '#staff > .staff-page:not(.stale) g.note';
const staffNotes = () => page.evaluate((f) => [...document.querySelectorAll(f)].map((e) => e.id), FRESH);
const freshCount = (n) => page.waitForFunction(([f, count]) => document.querySelectorAll(f).length === count, [FRESH, n]);
const marked = (kind) => page.evaluate((k) => [...document.querySelectorAll(`#staff g.note.${k}`)].map((e) => e.id), kind);

async function clickNote(id) {
  const box = await page.evaluate((i) => {
    const r = document.getElementById(i).querySelector('.notehead').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, id);
  await page.mouse.click(box.x, box.y);
}

// Waits until the staff shows the newest text in every system (the last
// key's text converted first).
async function settle() {
  await page.waitForTimeout(400);
  await page.waitForFunction(() => {
    const last = (name) => performance.getEntriesByName(name).at(-1);
    const asked = last('gakufu-staff-asked');
    const done = last('gakufu-staff-done');
    return asked && done && done.detail >= asked.detail && !document.querySelector('#staff > .staff-page.stale');
  }, null, { timeout: 30000 });
}

async function typeScore(text) {
  await page.click('#editor .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.insertText(text);
}

await run([
  ['the tab shows the staff, engraved from the text, and it follows typing', async () => {
    await page.click('#tab-staff');
    await page.waitForSelector('#staff svg g.note', { state: 'attached', timeout: 60000 });
    assert.equal(await page.getAttribute('#tab-staff', 'aria-selected'), 'true');
    assert.ok(await page.isHidden('#roll-view'));
    await typeScore('ぱーと1\nど4れ4み4');
    await freshCount(3);
    await page.keyboard.insertText('ふぁ4');
    await freshCount(4);
    // Ids carry each note's text: ふぁ4 on line 2 from column 7 to 10.
    assert.ok((await staffNotes()).some((id) => id.startsWith('n2_7_2_10_')), String(await staffNotes()));
    // How soon the staff follows is measured by bench.mjs.
  }],

  ['typing anywhere in a long score: the systems follow the newest text, every one engraved from it in the end', async () => {
    const long = `ぱーと1\nてんぽ120\n${'ど4れ4み4ふぁ4|そ4ら4し4上ど4下|'.repeat(40)}\n`;
    await page.click('#tab-staff');
    await typeScore(long);
    await settle();
    assert.equal((await staffNotes()).length, 320);
    // Keys typed quickly, in a system in the middle (the caret put there by
    // a click on its first note), then at the very end, where they make a
    // new system.
    const pages = await page.$$('#staff > .staff-page');
    await pages[10].scrollIntoViewIfNeeded();
    await clickNote(await pages[10].$eval('g.note', (e) => e.id));
    for (const key of ['ら', '8', 'し', '8']) await page.keyboard.type(key);
    await page.keyboard.press('Control+End');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('End');
    await page.keyboard.type('ど1|れ1|み1|ふぁ1|そ1|');
    await settle();
    const text = await page.evaluate(() => window.gakufu.getText());
    assert.ok(text.includes('ら8し8ど4'), text.slice(0, 200));
    const xml = programSheet(text, '長い曲楽譜.txt').toString();
    const expected = [...xml.matchAll(/<note id="([^"]+)"/g)].map((m) => m[1]);
    assert.equal(expected.length, 327);
    assert.deepEqual((await staffNotes()).sort(), expected.sort());
    assert.equal(await page.$$eval('#staff > .staff-page.stale', (e) => e.length), 0);
  }],

  ['a click on a note puts the caret on its text, and the note at the caret is marked', async () => {
    await typeScore('ぱーと1\nど4れ4み4');
    await freshCount(3);
    const [, second] = await staffNotes();
    await clickNote(second);
    assert.deepEqual(await page.evaluate(() => window.gakufu.caret), { line: 2, column: 3 });
    await page.waitForFunction((id) => document.getElementById(id).classList.contains('at-caret'), second);
    // The caret moved by keys: the next note is marked instead.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    const third = (await staffNotes())[2];
    await page.waitForFunction((id) => document.getElementById(id).classList.contains('at-caret'), third);
    assert.deepEqual(await marked('at-caret'), [third]);
  }],

  ['the notes playing are marked on the staff, and nothing once stopped', async () => {
    await typeScore('ぱーと1\nてんぽ60\nど4れ4み4ふぁ4そ4');
    await freshCount(5);
    await page.evaluate(() => window.gakufu.soundBankReady);
    await page.click('#play');
    await page.waitForFunction(() => document.querySelectorAll('#staff g.note.playing').length > 0);
    await page.waitForTimeout(1200);
    // One second a note: the second note or the third by now, alone.
    const now = await marked('playing');
    assert.equal(now.length, 1, String(now));
    assert.match(now[0], /^n3_(3|5)_/);
    await page.click('#stop');
    assert.deepEqual(await marked('playing'), []);
  }],

  ['the MusicXML download is the program\'s own file, by the program\'s name', async () => {
    for (const name of readdirSync(join(root, 'examples')).filter((n) => n.endsWith('楽譜.txt'))) {
      await page.selectOption('#examples', { label: name.replace(/楽譜\.txt$/, '') });
      const text = await page.evaluate(() => window.gakufu.getText());
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-musicxml')]);
      assert.equal(download.suggestedFilename(), name.replace(/楽譜\.txt$/, '五線譜.musicxml'));
      assert.deepEqual(readFileSync(await download.path()), programSheet(text, name), name);
    }
  }],

  ['printing puts the whole staff alone on A4 pages, whatever the screen shows of it', async () => {
    await typeScore(`ぱーと1\n${'ど4れ4み4ふぁ4|そ4ら4し4上ど4下|'.repeat(40)}\n`);
    await settle();
    await page.evaluate(() => {
      window.printed = null;
      window.print = () => {
        window.printed = { pages: document.querySelectorAll('#staff-print svg').length, notes: document.querySelectorAll('#staff-print g.note').length };
      };
    });
    await page.click('#print-staff');
    await page.waitForFunction(() => window.printed !== null);
    const printed = await page.evaluate(() => window.printed);
    assert.equal(printed.notes, 320);
    assert.ok(printed.pages >= 2, JSON.stringify(printed));
  }],

  ['ドレミ under the notes, chosen by the keyboard on the staff\'s tab, kept by the print, the download and the next visit', async () => {
    if (await page.getAttribute('#tab-staff', 'aria-selected') !== 'true') await page.click('#tab-staff');
    await typeScore('ぱーと1\nそ4ら4し4ど4|れ2ふぁ#4そ4|\n');
    await settle();
    const syllables = () => page.evaluate(() => [...document.querySelectorAll('#staff > .staff-page:not(.stale) .syl')].map((e) => e.textContent.trim()));
    assert.deepEqual(await syllables(), []);
    // The select reached by Tab and changed by the arrow keys, as a person does.
    await page.focus('#staff-names');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.inputValue('#staff-names'), 'movable');
    await page.waitForFunction(() => document.querySelectorAll('#staff > .staff-page:not(.stale) .syl').length === 7);
    // 階名 in G major: the tonic is ド.
    assert.deepEqual(await syllables(), ['ド', 'レ', 'ミ', 'ファ', 'ソ', 'シ', 'ド']);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-musicxml')]);
    assert.match(readFileSync(await download.path(), 'utf8'), /<lyric number="1" name="ドレミ"><syllabic>single<\/syllabic><text>シ<\/text>/);
    await page.evaluate(() => {
      window.printed = null;
      window.print = () => { window.printed = document.querySelectorAll('#staff-print .syl').length; };
    });
    await page.click('#print-staff');
    await page.waitForFunction(() => window.printed !== null);
    assert.equal(await page.evaluate(() => window.printed), 7);
    await page.selectOption('#staff-names', 'fixed');
    await page.waitForFunction(() => [...document.querySelectorAll('#staff > .staff-page:not(.stale) .syl')].some((e) => e.textContent.includes('ファ♯')));
    await page.reload();
    await page.waitForSelector('body.ready');
    await page.click('#tab-staff');
    assert.equal(await page.inputValue('#staff-names'), 'fixed');
    await page.selectOption('#staff-names', '');
  }],
]);

await browser.close();
server.close();

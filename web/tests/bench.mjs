// The playground's timings in Chromium: how soon the page can be used
// (before the sound bank has arrived), how long the worker takes for a
// 100 KB score, and how soon Play is heard. Prints the figures and fails
// past the limits the page is meant to keep.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openPage, root, serve } from './harness.mjs';

const LIMITS = { usableMs: 1000, convertMs: 20, firstSoundMs: 300 };

// A large score made of a bundled example's parts, over and over: the
// melody of 春 (few notes per byte) or the band of ロック (chords, drums
// and phrases: many).
function largeScore(name, bytes) {
  const example = readFileSync(join(root, 'examples', name), 'utf8');
  let text = '';
  while (Buffer.byteLength(text) < bytes) text += example + '\n';
  return text;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve();
const browser = await launch();
try {
  // Usable: the editor filled and the examples listed, while the sound
  // bank is held back.
  const usable = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext();
    await context.route('**/gakufu.sf3', () => {});  // never answered
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('body.ready');
    assert.ok(await page.$$eval('#examples option', (o) => o.length) > 1);
    usable.push(await page.evaluate(() => performance.getEntriesByName('gakufu-ready')[0].startTime));
    await context.close();
  }

  const page = await openPage(browser, server.url);
  const convert = {};
  for (const name of ['春楽譜.txt', 'ロック楽譜.txt']) {
    const score = largeScore(name, 100 * 1024);
    const times = [];
    let notes = 0;
    for (let i = 0; i < 9; ++i) {
      const [ms, count] = await page.evaluate((t) => window.gakufu.convert(t).then((r) => [r.milliseconds, r.notes.length]), score);
      times.push(ms);
      notes = count;
    }
    convert[name] = { ms: median(times), notes, kb: Buffer.byteLength(score) / 1024 };
  }

  await page.evaluate(() => window.gakufu.soundBankReady);
  const firstSound = [];
  for (let i = 0; i < 5; ++i) {
    firstSound.push(await page.evaluate(async () => {
      window.gakufu.setText('ぱーと1\nど4れ4み4ふぁ4そ1');
      const started = performance.now();
      await window.gakufu.play();
      while (window.gakufu.level < 0.001) {
        if (performance.now() - started > 5000) break;
        await new Promise((r) => setTimeout(r, 2));
      }
      const heard = performance.now() - started;
      window.gakufu.stop();
      return heard;
    }));
    await page.waitForTimeout(300);
  }

  // The sound bank ready, from the start of a fresh page's loading.
  const bankReady = [];
  for (let i = 0; i < 3; ++i) {
    const fresh = await openPage(browser, server.url);
    bankReady.push(await fresh.evaluate(async () => {
      await window.gakufu.soundBankReady;
      return performance.now();
    }));
    await fresh.context().close();
  }

  // Typing to display: from a character typed at the end of the text to the
  // next result on screen (the roll, the track list and the findings
  // drawn, then a frame painted).
  const typing = {};
  const typed = {
    '2 KB of 春': largeScore('春楽譜.txt', 2 * 1024),
    '100 KB of 春': largeScore('春楽譜.txt', 100 * 1024),
    '100 KB of ロック': largeScore('ロック楽譜.txt', 100 * 1024),
    '100 000 findings on one line': `ぱーと1\n${'どx'.repeat(100000)}\n`,
  };
  page.on('crash', () => console.error('the page crashed'));
  for (const [name, score] of Object.entries(typed)) {
    console.error(`typing into ${name}…`);
    await page.evaluate((t) => window.gakufu.setText(t), score);
    await page.waitForFunction((t) => document.getElementById('roll').dataset.notes !== undefined && window.gakufu.getText() === t, score);
    await page.waitForTimeout(500);
    await page.click('.cm-content');
    await page.keyboard.press('Control+End');
    const times = [];
    for (let i = 0; i < 5; ++i) {
      // The caret moved first (that converts nothing), then the watch set
      // up, then the key.
      await page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
      await page.evaluate(() => {
        window.shownAfterKey = new Promise((resolve) => {
          let pressed = 0;
          // Kana go in as an input method puts them: input events, no keys.
          document.addEventListener('beforeinput', () => { pressed = performance.now(); }, { capture: true, once: true });
          new PerformanceObserver((list, observer) => {
            if (pressed === 0 || !list.getEntriesByName('gakufu-shown').some((e) => e.startTime > pressed)) return;
            observer.disconnect();
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - pressed)));
          }).observe({ type: 'mark' });
        });
      });
      await page.keyboard.type(i % 2 === 0 ? 'ど' : 'れ');
      times.push(await page.evaluate(() => window.shownAfterKey));
    }
    typing[name] = median(times);
  }
  // The staff (五線譜 tab): from a conversion's result to the systems in
  // view in the document (and to the whole score's), for a text set at
  // once and while typing at about eight keys a second, at the end of the
  // text and in its middle (the caret put there by a click on a note).
  const staff = {};
  const staffScores = {
    '2 KB of 春 (36 bars, 2 parts)': largeScore('春楽譜.txt', 2 * 1024),
    '80 bars, 320 notes (1.7 KB)': `ぱーと1\nてんぽ120\n${'ど4れ4み4ふぁ4|そ4ら4し4上ど4下|'.repeat(40)}\n`,
  };
  await page.evaluate((t) => window.gakufu.setText(t), Object.values(staffScores)[0]);
  await page.click('#tab-staff');
  await page.waitForSelector('#staff svg g.note', { state: 'attached', timeout: 60000 });
  // The marks of the newest engraving once the staff has settled: asked
  // (the conversion's result handed over), shown (the systems in view in
  // the document) and done (all of them).
  const settled = () => page.evaluate(async () => {
    const last = (name) => performance.getEntriesByName(name).at(-1);
    for (;;) {
      const asked = last('gakufu-staff-asked');
      const done = last('gakufu-staff-done');
      if (asked && done && done.detail >= asked.detail) {
        await new Promise((r) => setTimeout(r, 150));
        if (last('gakufu-staff-asked') !== asked) continue;
        const shown = performance.getEntriesByName('gakufu-staff-shown').find((e) => e.detail.id === asked.detail);
        return { asked: asked.startTime, shown: shown.startTime, done: done.startTime };
      }
      await new Promise((r) => setTimeout(r, 5));
    }
  });
  for (const [name, score] of Object.entries(staffScores)) {
    console.error(`staff of ${name}…`);
    const once = { shown: [], done: [] };
    for (let i = 0; i < 7; ++i) {
      await page.evaluate((t) => { performance.clearMarks(); window.gakufu.setText(t); }, score + 'ど4'.repeat(i + 1));
      const m = await settled();
      once.shown.push(m.shown - m.asked);
      once.done.push(m.done - m.asked);
    }
    const typingAt = async (where) => {
      const keyToShown = [];
      const afterConversion = [];
      for (let i = 0; i < 5; ++i) {
        await page.evaluate((t) => window.gakufu.setText(t), score);
        await settled();
        if (where === 'end') {
          await page.click('.cm-content');
          await page.keyboard.press('Control+End');
        } else {
          // The middle note of the staff, clicked: the caret goes to its text.
          const box = await page.evaluate(() => {
            const notes = document.querySelectorAll('#staff g.note');
            const note = notes[Math.floor(notes.length / 2)];
            note.scrollIntoView({ block: 'center' });
            const r = note.querySelector('.notehead').getBoundingClientRect();
            return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
          });
          await page.mouse.click(box.x, box.y);
          await page.keyboard.press('ArrowRight');
        }
        await page.evaluate(() => {
          performance.clearMarks();
          window.lastKey = 0;
          document.addEventListener('beforeinput', () => { window.lastKey = performance.now(); }, { capture: true });
        });
        for (const key of ['ど', '8', 'れ', '8', 'み', '8', 'ど', '8']) {
          await page.keyboard.type(key);
          await page.waitForTimeout(120);
        }
        const m = await settled();
        const last = await page.evaluate(() => window.lastKey);
        keyToShown.push(m.shown - last);
        afterConversion.push(m.shown - m.asked);
      }
      return { keyToShown: median(keyToShown), afterConversion: median(afterConversion), spread: [Math.min(...keyToShown), Math.max(...keyToShown)] };
    };
    staff[name] = {
      shown: median(once.shown), done: median(once.done), shownSpread: [Math.min(...once.shown), Math.max(...once.shown)],
      end: await typingAt('end'), middle: await typingAt('middle'),
    };
  }

  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const heap = metrics.find((m) => m.name === 'JSHeapUsedSize').value;

  // The limit is for a score as long as its notes: 春 repeated. In ロック
  // repeated, every copy adds its phrase to phrase 1 once more and its
  // recall inserts all that phrase 1 holds by then, so 100 KB of it makes
  // twenty times the notes of 春 (the expansion budget bounds how far that
  // goes): it is timed and shown, not held to the limit.
  const figures = {
    usableMs: median(usable),
    convertMs: convert['春楽譜.txt'].ms,
    firstSoundMs: median(firstSound),
  };
  console.log(`page usable before the sound bank: ${figures.usableMs.toFixed(0)} ms (median of 5)`);
  for (const [name, c] of Object.entries(convert)) {
    console.log(`${c.kb.toFixed(0)} KB of ${name} (${c.notes} notes) in the worker: ${c.ms.toFixed(1)} ms (median of 9)`);
  }
  console.log(`first sound after Play: ${figures.firstSoundMs.toFixed(0)} ms (median of 5)`);
  console.log(`sound bank ready after opening: ${median(bankReady).toFixed(0)} ms (median of 3)`);
  for (const [name, ms] of Object.entries(typing)) console.log(`typing to display, ${name}: ${ms.toFixed(0)} ms (median of 5)`);
  const ms = (v) => `${v.toFixed(0)} ms`;
  for (const [name, f] of Object.entries(staff)) {
    console.log(`staff of ${name}, set at once: systems in view ${ms(f.shown)} after the conversion (${f.shownSpread.map(ms).join(' to ')}), all ${ms(f.done)} (median of 7)`);
    for (const where of ['end', 'middle']) {
      const t = f[where];
      console.log(`staff of ${name}, typing at the ${where}: ${ms(t.keyToShown)} from the last key to the systems in view (${t.spread.map(ms).join(' to ')}), ${ms(t.afterConversion)} after its conversion (median of 5)`);
    }
  }
  console.log(`the page's script heap after these: ${(heap / 1e6).toFixed(0)} MB`);
  for (const [name, limit] of Object.entries(LIMITS)) assert.ok(figures[name] < limit, `${name} ${figures[name]} >= ${limit}`);
} finally {
  await browser.close();
  server.close();
}

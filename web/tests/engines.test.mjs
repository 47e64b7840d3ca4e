// The playground on every engine: Chromium, Firefox and WebKit each give
// the program's bytes, open a dropped Shift-JIS file, sound and stay silent
// as they should, take keys, clicks and taps, and fit an iPad's screen.
// node web/tests/engines.test.mjs [chromium|firefox|webkit]... (all three
// by default); screenshots go to build/web-screens.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { ENGINES, launch } from './engines.mjs';
import { root, run, serve } from './harness.mjs';
import { firstNoteOnRoll, programOutput, scores } from './program.mjs';

const engines = process.argv.length > 2 ? process.argv.slice(2) : ENGINES;
const screens = join(root, 'build', 'web-screens');
mkdirSync(screens, { recursive: true });

// A driver that stops answering fails its test instead of the whole run.
const TEST_LIMIT_MS = 240000;
function limited(tests) {
  return tests.map(([name, test, cannot]) => [name, () => Promise.race([
    test(),
    new Promise((_, reject) => setTimeout(() => reject(new Error(`no end after ${TEST_LIMIT_MS / 1000} s`)), TEST_LIMIT_MS).unref()),
  ]), cannot]);
}

// Sound must come, and soon: WebKitGTK's first sound, through GStreamer,
// takes from half a second to two on this machine.
const FIRST_SOUND_LIMIT_MS = 5000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A file dropped on the page as a person drops one from their files.
function drop(page, name, bytes) {
  return page.evaluate(([fileName, data]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], fileName));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, Array.from(bytes)]);
}

async function setRewrite(page, on) {
  if (await page.evaluate(() => document.getElementById('rewrite').checked) !== on) await page.click('#rewrite');
}

const notesShown = (page, count) => page.waitFor((n) => document.getElementById('roll').dataset.notes === n, String(count));

// Times from a person's press of Play to the first sample the synthesizer
// puts out, measured in the page.
async function firstSound(page, press) {
  await page.evaluate(() => window.gakufu.soundBankReady.then(() => true));
  await page.evaluate(() => {
    window.gakufu.setText('ぱーと1\nど4れ4み4ふぁ4そ1');
    window.firstSound = null;
    document.addEventListener('click', () => {
      const pressed = performance.now();
      const listen = () => {
        if (window.gakufu.level > 0.001) window.firstSound = performance.now() - pressed;
        else if (performance.now() - pressed < 10000) setTimeout(listen, 2);
      };
      listen();
    }, { capture: true, once: true });
  });
  await press('#play');
  const ms = await page.waitFor(() => window.firstSound, undefined, 12000);
  await page.evaluate(() => window.gakufu.stop());
  return ms;
}

// The controls a finger has to hit, each with its size where either side
// is under 44 CSS pixels.
function smallTargets(page) {
  return page.evaluate(() => {
    const targets = document.querySelectorAll('header button, header select, header label.switch, .views button, #findings li.finding, #help button');
    return [...targets].filter((e) => e.offsetParent !== null).map((e) => {
      const r = e.getBoundingClientRect();
      return { what: e.id || e.className || e.textContent.trim().slice(0, 12), width: Math.round(r.width), height: Math.round(r.height) };
    }).filter((t) => t.width < 44 || t.height < 43.5);
  });
}

// Typing goes on, the findings come, and the page says why the score is
// not kept.
async function storageRefused(page, said) {
  await page.goto(server.url);
  await page.click('.cm-content');
  await page.press('Control+End');
  await page.type('どれわ');
  await page.waitFor(() => document.querySelector('#findings li.finding'));
  await page.waitFor(() => !document.getElementById('saved').hidden);
  assert.match(await page.evaluate(() => document.getElementById('saved').textContent), said);
}

const server = await serve();

// The same site with the sound bank held back a few seconds, as on a slow
// school network: longer than Safari lets a click's permission to start
// sound last while the page waits (a second).
const BANK_DELAY_MS = 3000;
const slow = createServer(async (request, response) => {
  const upstream = await fetch(new URL(request.url, server.url));
  if (request.url.endsWith('/gakufu.sf3')) await new Promise((resolve) => setTimeout(resolve, BANK_DELAY_MS));
  const headers = Object.fromEntries([...upstream.headers].filter(([name]) => ['content-type', 'content-length'].includes(name)));
  response.writeHead(upstream.status, headers);
  response.end(Buffer.from(await upstream.arrayBuffer()));
});
await new Promise((resolve) => slow.listen(0, '127.0.0.1', resolve));
const slowUrl = `http://127.0.0.1:${slow.address().port}/`;

const figures = [];
const totals = { passed: 0, failed: 0, skipped: 0 };

for (const name of engines) {
  const engine = await launch(name);
  console.log(`# ${name}: ${engine.version}`);
  const measured = { engine: engine.version };
  figures.push(measured);
  const page = await engine.newPage();
  await page.goto(server.url);
  const label = `[${name}] `;
  try {
    const counts = await run(limited([
      ['the first sound after a person\'s Play', async () => {
        measured.firstSoundMs = await firstSound(page, (s) => page.click(s));
        assert.ok(measured.firstSoundMs < FIRST_SOUND_LIMIT_MS, `${measured.firstSoundMs} ms`);
      }],

      ['Play pressed before the sound bank has arrived is heard once it has', async () => {
        const early = await engine.newPage();
        try {
          await early.goto(slowUrl);
          await early.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ60\nど2れ2み2'));
          await early.click('#play');
          await early.waitFor(() => /しだい再生/.test(document.getElementById('bank').textContent));
          await early.waitFor(() => window.gakufu.playing && window.gakufu.level > 0.001, undefined, 20000);
        } finally {
          await early.close();
        }
      }],

      ['every example and corpus score gives the program\'s bytes, by the API and by the download', async () => {
        for (const { name: score, bytes, rewrite } of scores()) {
          const expected = programOutput(bytes, rewrite);
          const viaApi = await page.evaluate(async ([data, r]) => Array.from((await window.gakufu.convert(new Uint8Array(data), { rewrite: r })).midi), [Array.from(bytes), rewrite]);
          assert.deepEqual(Buffer.from(viaApi), expected, `${score}: API`);
          await drop(page, '曲楽譜.txt', bytes);
          await setRewrite(page, rewrite);
          const download = await page.download('#download-midi');
          assert.equal(download.name, '曲演奏.mid');
          assert.deepEqual(download.bytes, expected, `${score}: download`);
        }
        await setRewrite(page, true);
      }],

      ['a Shift-JIS file dropped on the page converts as the program converts it', async () => {
        const bytes = execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932', join(root, 'examples', '春楽譜.txt')]);
        await drop(page, '春楽譜.txt', bytes);
        await page.waitFor(() => window.gakufu.getText().startsWith('（春のうた'));
        const download = await page.download('#download-midi');
        assert.equal(download.name, '春演奏.mid');
        assert.deepEqual(download.bytes, programOutput(bytes, true));
      }],

      ['an offline render of drums is heard, of rests alone is silent', async () => {
        const peakOf = (score) => page.evaluate(async (t) => {
          window.gakufu.setText(t);
          const buffer = await window.gakufu.renderAudio();
          let peak = 0;
          for (let c = 0; c < buffer.numberOfChannels; ++c) for (const v of buffer.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
          return peak;
        }, score);
        assert.ok(await peakOf('ぱーと10\nばす4すね4ばす4すね4') > 0.01);
        assert.equal(await peakOf('ぱーと1\n休4休4休4休4'), 0);
      }],

      ['typing a new part adds it to the track list and the piano roll', async () => {
        await page.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4み4'));
        await page.waitFor(() => document.querySelectorAll('#tracks tbody tr').length === 1);
        await page.click('.cm-content');
        await page.press('Control+End');
        await page.type('\nぱーと3\n楽器40 そ2そ2そ2');
        await notesShown(page, 6);
        const rows = await page.evaluate(() => [...document.querySelectorAll('#tracks tbody tr')].map((tr) => [...tr.cells].slice(0, 4).map((td) => td.textContent)));
        assert.deepEqual(rows, [['1', '1', 'ぴあの', '3'], ['3', '3', 'ばいおりん', '3']]);
      }],

      ['a key typed is shown in the roll and the track list soon', async () => {
        await page.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4'));
        await notesShown(page, 2);
        await page.click('.cm-content');
        await page.press('Control+End');
        const times = [];
        for (let i = 0; i < 5; ++i) {
          await page.evaluate(() => {
            const roll = document.getElementById('roll');
            window.shown = null;
            // From the key (or, where a driver types a kana without one,
            // the text's arrival) to the frame that shows the new note.
            let typed = null;
            const started = () => {
              if (typed !== null) return;
              typed = performance.now();
              new MutationObserver((_, observer) => {
                observer.disconnect();
                requestAnimationFrame(() => { window.shown = performance.now() - typed; });
              }).observe(roll, { attributes: true, attributeFilter: ['data-notes'] });
            };
            document.addEventListener('keydown', started, { capture: true, once: true });
            document.addEventListener('beforeinput', started, { capture: true, once: true });
          });
          await page.type('み');
          times.push(await page.waitFor(() => window.shown));
          await notesShown(page, 3 + i);
        }
        measured.typingMs = median(times);
        assert.ok(measured.typingMs < 500, `${measured.typingMs} ms`);
      }],

      ['a click on a note of the piano roll puts the caret on the text that made it', async () => {
        await page.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4み4'));
        await notesShown(page, 3);
        const point = await page.evaluate(firstNoteOnRoll);
        assert.ok(point, 'the note is drawn');
        await page.click('#roll', point);
        assert.deepEqual(await page.evaluate(() => window.gakufu.caret), { line: 2, column: 1 });
      }],

      ['F8 and Shift+F8 step the caret through the findings; Enter on one and a click on one go to it', async () => {
        await page.evaluate(() => window.gakufu.setText('ぱーと1\nどわれ\nみ楽器200\nふぁを'));
        await page.waitFor(() => document.querySelectorAll('#findings li.finding').length === 3);
        await page.click('.cm-content');
        await page.press('Control+Home');
        const steps = [['F8', { line: 2, column: 2 }], ['F8', { line: 3, column: 2 }], ['Shift+F8', { line: 2, column: 2 }], ['Shift+F8', { line: 4, column: 3 }]];
        for (const [keys, at] of steps) {
          await page.press(keys);
          assert.deepEqual(await page.evaluate(() => window.gakufu.caret), at, keys);
        }
        await page.evaluate(() => document.querySelector('#findings li.finding:nth-child(3)').focus());
        await page.press('Enter');
        assert.deepEqual(await page.evaluate(() => window.gakufu.caret), { line: 4, column: 3 });
        await page.click('#findings li.finding');
        assert.deepEqual(await page.evaluate(() => window.gakufu.caret), { line: 2, column: 2 });
      }],

      ['Play marks the note being played and Esc stops it; Ctrl+Enter in the editor plays', async () => {
        await page.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ60\nど2れ2み2'));
        await page.click('#play');
        await page.waitFor(() => window.gakufu.playingText.join() === 'ど2');
        await page.waitFor(() => window.gakufu.playingText.join() === 'れ2');
        await page.press('Escape');
        await page.waitFor(() => !window.gakufu.playing && window.gakufu.playingText.length === 0);
        await page.click('.cm-content');
        await page.press('Control+Enter');
        await page.waitFor(() => window.gakufu.playing && window.gakufu.level > 0);
        await page.press('Escape');
        await page.waitFor(() => !window.gakufu.playing);
      }],

      ['a share link goes to the clipboard and opens the score in a fresh browser', async () => {
        const score = 'ぱーと1\n（共有のテスト）ど4れ4み4\n';
        await page.evaluate((t) => window.gakufu.setText(t), score);
        await page.evaluate(() => { document.getElementById('share-url').value = ''; });
        await page.click('#share');
        const link = await page.waitFor(() => document.getElementById('share-url').value);
        assert.equal(await page.waitFor(() => navigator.clipboard.readText()), link);
        const other = await engine.newPage();
        try {
          await other.goto(link);
          assert.equal(await other.evaluate(() => window.gakufu.getText()), score);
        } finally {
          await other.close();
        }
      }, engine.can.clipboard ? null : 'WebKit lets a page read the clipboard only after a person confirms a paste'],

      ['with local storage blocked the page works and says the score is not kept', async () => {
        const other = await engine.newPage({ storage: 'blocked' });
        try {
          await storageRefused(other, /保存が許されていない/);
        } finally {
          await other.close();
        }
      }],

      ['with local storage full the page works and says the score could not be saved', async () => {
        const other = await engine.newPage({ init: () => { Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); }; } });
        try {
          await storageRefused(other, /いっぱい/);
        } finally {
          await other.close();
        }
      }, engine.can.init ? null : 'needs a script run before the page\'s own, which WebDriver classic (all WebKitWebDriver speaks) does not have'],

      ['text being composed with an input method is converted only once committed', async () => {
        await page.evaluate(() => window.gakufu.setText('ぱーと1\nど'));
        await notesShown(page, 1);
        await page.click('.cm-content');
        await page.press('Control+End');
        const commit = await page.compose(['w', 'わ', 'わg', 'わが'], 'わが');
        await new Promise((resolve) => setTimeout(resolve, 400));
        assert.equal(await page.evaluate(() => document.querySelectorAll('#findings li.finding').length), 0, 'no finding while composing');
        await commit();
        await page.waitFor(() => document.querySelector('#findings li.finding'));
        assert.match(await page.evaluate(() => document.querySelector('#findings li.finding').textContent), /「わが」/);
      }, engine.can.ime ? null : 'its driver has no input method to compose with (only Chromium\'s DevTools protocol has one)'],

      ['on an iPad\'s screen, either way up, every control is a finger\'s size and the keyboard leaves the caret in sight', async () => {
        for (const [width, height] of [[1024, 768], [768, 1024]]) {
          const tablet = await engine.newPage({ width, height, touch: engine.can.touch });
          try {
            await tablet.goto(server.url);
            await tablet.waitFor(() => document.querySelectorAll('#tracks tbody tr').length > 0);
            await tablet.evaluate(() => window.gakufu.soundBankReady.then(() => true));
            await tablet.screenshot(join(screens, `${name}-${width}x${height}.png`));
            assert.deepEqual(await smallTargets(tablet), [], `${width}×${height}`);
            // The help, over the page at this size, and its buttons.
            await (engine.can.touch ? tablet.tap('#help-toggle') : tablet.click('#help-toggle'));
            await tablet.waitFor(() => document.querySelector('#help .words button'));
            await tablet.screenshot(join(screens, `${name}-${width}x${height}-help.png`));
            assert.deepEqual(await smallTargets(tablet), [], `${width}×${height} with the help`);
            await (engine.can.touch ? tablet.tap('#help-close') : tablet.click('#help-close'));
            // A finger's Play is a person's gesture: it starts the sound.
            const ms = await firstSound(tablet, (s) => (engine.can.touch ? tablet.tap(s) : tablet.click(s)));
            assert.ok(ms < FIRST_SOUND_LIMIT_MS, `first sound ${ms} ms`);

            // The on-screen keyboard takes the lower part of the screen
            // away from what is seen (the visual viewport), not from the
            // page's layout.
            await tablet.evaluate(() => window.gakufu.setText(Array.from({ length: 60 }, (_, i) => `ど4れ4 （${i + 1}）`).join('\n')));
            await tablet.click('.cm-content');
            await tablet.press('Control+End');
            const left = Math.round(height * (width > height ? 0.45 : 0.6));
            await tablet.evaluate((visible) => {
              Object.defineProperty(window.visualViewport, 'height', { configurable: true, get: () => visible });
              window.visualViewport.dispatchEvent(new Event('resize'));
            }, left);
            await tablet.type('み');
            await tablet.waitFor(() => window.gakufu.getText().endsWith('み'));
            const caret = await tablet.waitFor((visible) => {
              // The caret's line (drawn caret blinks, and is not drawn
              // at all in a window without focus).
              const r = document.querySelector('.cm-activeLine')?.getBoundingClientRect();
              return r && r.height > 0 && r.top >= 0 && r.bottom <= visible ? { top: r.top, bottom: r.bottom } : null;
            }, left, 3000).catch(() => null);
            await tablet.screenshot(join(screens, `${name}-${width}x${height}-keyboard.png`));
            assert.ok(caret, `the caret is hidden by a keyboard leaving ${left} px`);
          } finally {
            await tablet.close();
          }
        }
      }],
    ]), label);
    for (const key of Object.keys(totals)) totals[key] += counts[key];
  } finally {
    await page.close().catch(() => {});
    await engine.close();
  }
}
server.close();
slow.close();

console.log('\nengine | first sound after Play | typing to display');
for (const f of figures) {
  const ms = (v) => (v === undefined ? '-' : `${v.toFixed(0)} ms`);
  console.log(`${f.engine} | ${ms(f.firstSoundMs)} | ${ms(f.typingMs)}`);
}
console.log(`${totals.passed} passed, ${totals.failed} failed, ${totals.skipped} skipped`);

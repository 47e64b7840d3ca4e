// The playground in Chromium: the page gives the program's very bytes,
// and its editor, roll, findings, player, share link and files work.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { launch, openPage, root, run, serve } from './harness.mjs';
import { firstNoteOnRoll, native, programOutput, scores } from './program.mjs';

// The program's check of the score (--check --json).
function programCheck(bytes, rewrite, startAt = null) {
  const dir = mkdtempSync(join(tmpdir(), 'gakufu-web-'));
  try {
    const score = join(dir, '曲楽譜.txt');
    writeFileSync(score, bytes);
    const start = startAt ? ['--start', `${startAt.line}:${startAt.column}`] : [];
    const { stdout } = spawnSync(native, ['--check', '--json', ...start, (rewrite ? '' : '#') + score], { encoding: 'utf8' });
    return JSON.parse(stdout);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The score typed over the editor's text, as a person pastes it, and the
// roll waited for.
async function typeScore(page, score, notes) {
  await page.click('.cm-content');
  await page.keyboard.press('Control+a');
  await page.keyboard.insertText(score);
  await page.waitForFunction((n) => document.getElementById('roll').dataset.notes === String(n), notes);
}

// What the roll's canvas shows: each colour drawn, with how many pixels
// have it and where the first (leftmost, then topmost) is, in CSS pixels
// from the canvas's corner.
function rollColours(page, canvasId = 'roll') {
  return page.evaluate((id) => {
    const canvas = document.getElementById(id);
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const scale = canvas.clientWidth / width;
    const seen = {};
    for (let x = 0; x < width; ++x) {
      for (let y = 0; y < height; ++y) {
        const i = (y * width + x) * 4;
        if (data[i + 3] === 0) continue;
        const hex = `#${[data[i], data[i + 1], data[i + 2]].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
        const entry = (seen[hex] ??= { count: 0, x: x * scale, y: y * scale, top: y * scale, bottom: y * scale });
        entry.count += 1;
        entry.top = Math.min(entry.top, y * scale);
        entry.bottom = Math.max(entry.bottom, y * scale);
      }
    }
    return seen;
  }, canvasId);
}

// A colour (#rrggbb or rgb(…)) in CIELAB, to tell how far apart two look.
function lab(colour) {
  const [r, g, b] = (colour.startsWith('#') ? colour.slice(1).match(/../g).map((h) => parseInt(h, 16)) : colour.match(/\d+/g).map(Number))
    .map((v) => v / 255).map((v) => (v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
  const f = (t) => (t > 0.008856 ? Math.cbrt(t) : 7.787 * t + 16 / 116);
  const x = f((r * 0.4124 + g * 0.3576 + b * 0.1805) / 0.95047);
  const y = f(r * 0.2126 + g * 0.7152 + b * 0.0722);
  const z = f((r * 0.0193 + g * 0.1192 + b * 0.9505) / 1.08883);
  return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}

const server = await serve();
const browser = await launch();
const page = await openPage(browser, server.url);

try {
  await run([
    ['the static server gives text/html for /', async () => {
      const response = await fetch(server.url);
      assert.match(response.headers.get('content-type'), /^text\/html/);
    }],

    ['every example and corpus score gives the program\'s bytes, by the API and by the download', async () => {
      for (const { name, bytes, rewrite } of scores()) {
        const expected = programOutput(bytes, rewrite);
        const viaApi = await page.evaluate(async ([data, r]) => Array.from((await window.gakufu.convert(new Uint8Array(data), { rewrite: r })).midi), [Array.from(bytes), rewrite]);
        assert.deepEqual(Buffer.from(viaApi), expected, `${name}: API`);

        await page.setInputFiles('#file', { name: '曲楽譜.txt', mimeType: 'text/plain', buffer: bytes });
        await page.setChecked('#rewrite', rewrite);
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-midi')]);
        assert.equal(download.suggestedFilename(), '曲演奏.mid');
        assert.deepEqual(readFileSync(await download.path()), expected, `${name}: download`);
      }
    }],

    ['every example gives the program\'s notes and findings through the API', async () => {
      for (const { name, bytes, rewrite } of scores().filter((s) => s.name.startsWith('example'))) {
        const expected = programCheck(bytes, rewrite);
        const { notes, findings } = await page.evaluate(async ([data, r]) => {
          const result = await window.gakufu.convert(new Uint8Array(data), { rewrite: r });
          return { notes: result.notes, findings: result.findings };
        }, [Array.from(bytes), rewrite]);
        assert.ok(notes.length > 0, name);
        assert.deepEqual(notes, expected.notes, `${name}: notes`);
        assert.deepEqual(findings, expected.findings, `${name}: findings`);
      }
    }],

    ['typing a new part adds it to the track list and the piano roll', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4み4'));
      await page.waitForFunction(() => document.querySelectorAll('#tracks tbody tr').length === 1);
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      await page.keyboard.type('\nぱーと3\n楽器40 そ2そ2そ2');
      // Conversions run as the keys come, so the list may first show the
      // text typed so far: wait for the whole of it.
      await page.waitForFunction(() => document.getElementById('roll').dataset.notes === '6');
      const rows = await page.$$eval('#tracks tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
      assert.deepEqual(rows.map((r) => r.slice(0, 4)), [['1', '1', 'ぴあの', '3'], ['3', '3', 'ばいおりん', '3']]);
      assert.equal(await page.getAttribute('#roll', 'data-notes'), '6');
    }],

    ['a click on a note of the piano roll puts the caret on the text that made it', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4み4'));
      await page.waitForFunction(() => document.getElementById('roll').dataset.notes === '3');
      const point = await page.evaluate(firstNoteOnRoll);
      assert.ok(point, 'the note is drawn');
      await page.click('#roll', { position: point });
      assert.deepEqual(await page.evaluate(() => window.gakufu.caret), { line: 2, column: 1 });
    }],

    ['a share link opens the score and the switch in a fresh browser', async () => {
      const score = 'ぱーと1\n（共有のテスト）ど4れ4み4\n'.repeat(20);
      await page.evaluate((t) => window.gakufu.setText(t), score);
      await page.setChecked('#rewrite', false);
      await page.click('#share');
      await page.waitForFunction(() => document.getElementById('share-url').value !== '');
      const link = await page.inputValue('#share-url');
      assert.ok(link.length < 400, `a compressed link: ${link.length} characters`);
      const other = await openPage(browser, link);
      assert.equal(await other.evaluate(() => window.gakufu.getText()), score);
      assert.equal(await other.isChecked('#rewrite'), false);
      await other.context().close();
      await page.setChecked('#rewrite', true);
    }],

    ['a Shift-JIS file dropped on the page converts as the program converts it', async () => {
      const bytes = execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932', join(root, 'examples', '春楽譜.txt')]);
      await page.evaluate((data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], '春楽譜.txt'));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, Array.from(bytes));
      await page.waitForFunction(() => window.gakufu.getText().startsWith('（春のうた'));
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-midi')]);
      assert.equal(download.suggestedFilename(), '春演奏.mid');
      assert.deepEqual(readFileSync(await download.path()), programOutput(bytes, true));
    }],

    ['completion offers the core\'s names where they fit, and hovering a note or a command explains it', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ100 ど4れ4み4\n'));
      await page.waitForFunction(() => document.getElementById('roll').dataset.notes === '3');
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      const options = async () => {
        await page.waitForSelector('.cm-tooltip-autocomplete');
        return page.$$eval('.cm-completionLabel', (labels) => labels.map((l) => l.textContent));
      };
      await page.keyboard.insertText('楽器');
      await page.keyboard.press('Control+Space');
      assert.ok((await options()).includes('えれきぎたー'));
      // Closed first, so that the list read next is the new one.
      await page.keyboard.press('Escape');
      await page.waitForSelector('.cm-tooltip-autocomplete', { state: 'detached' });
      await page.keyboard.insertText('えれ');
      await page.keyboard.press('Control+Space');
      assert.deepEqual(await options(), ['えれぴ', 'えれきぎたー', 'えれきべーす']);
      // The list takes no key in its first moments (so that a fast typist's
      // Enter is not taken for a choice): a person waits that long anyway.
      await page.waitForTimeout(200);
      await page.keyboard.press('Enter');
      assert.match(await page.evaluate(() => window.gakufu.getText()), /\nえれぴ$/);
      // In the drum part, the drum names.
      await page.keyboard.insertText('\nぱーと10\nば');
      await page.keyboard.press('Control+Space');
      assert.ok((await options()).includes('ばす'));
      await page.keyboard.press('Escape');
      // After ＊, the phrases recorded so far, as the core reads them: the
      // parts one after the other, so that a phrase recorded in a later
      // part is not there yet, though written above the caret.
      // Each ＊ typed to see the list goes again: a header left open at the
      // end of a part would run on into the next part's.
      await page.keyboard.insertText('＊2「ど」＊');
      await page.keyboard.press('Control+Space');
      assert.deepEqual(await options(), ['2「同」']);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Backspace');
      await page.keyboard.insertText('\nぱーと11\n＊7「れ」＊');
      await page.keyboard.press('Control+Space');
      assert.deepEqual(await options(), ['2「同」', '7「同」']);
      await page.keyboard.press('Escape');
      await page.waitForSelector('.cm-tooltip-autocomplete', { state: 'detached' });
      await page.keyboard.press('Backspace');
      await page.keyboard.insertText('\nぱーと3\n＊');
      await page.keyboard.press('Control+Space');
      await page.waitForTimeout(300);
      assert.equal(await page.$('.cm-tooltip-autocomplete'), null);
      await page.keyboard.press('Backspace');
      // Hovering れ4: its pitch, length and part; hovering てんぽ: its values.
      const hoverText = async (line, column) => {
        const point = await page.evaluate(([l, c]) => {
          const row = document.querySelectorAll('.cm-line')[l - 1];
          const range = document.createRange();
          range.setStart(row.firstChild, c - 1);
          range.setEnd(row.firstChild, c);
          const r = range.getBoundingClientRect();
          return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
        }, [line, column]);
        await page.mouse.move(point.x, point.y);
        await page.waitForSelector('.cm-tooltip-hover');
        const text = await page.textContent('.cm-tooltip-hover');
        await page.mouse.move(0, 0);
        await page.waitForSelector('.cm-tooltip-hover', { state: 'detached' });
        return text;
      };
      await page.waitForFunction(() => document.getElementById('roll').dataset.notes !== '3');
      assert.match(await hoverText(2, 10), /レ4（D4、鍵盤 62）.*４分音符.*パート1/);
      assert.match(await hoverText(2, 2), /てんぽ: .*40〜320/);
    }],

    ['typed after a part line with words after its number, a kana offers the drum names as the core reads that part', async () => {
      // The core reads ぱーと10 どらむ as a switch to part 10 (the word is
      // passed over): the next line plays drums.
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4\n'));
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      await page.keyboard.type('ぱーと10 どらむ');
      await page.keyboard.press('Enter');
      await page.keyboard.type('ば');
      // Offered as the kana is typed, without Ctrl+Space.
      await page.waitForSelector('.cm-tooltip-autocomplete');
      const labels = await page.$$eval('.cm-completionLabel', (found) => found.map((l) => l.textContent));
      assert.ok(labels.includes('ばす'), labels.join(' '));
      await page.keyboard.press('Escape');
      await page.waitForSelector('.cm-tooltip-autocomplete', { state: 'detached' });
      // Back in a part of notes, the same kana offers nothing.
      await page.keyboard.type('す4\nぱーと2\nば');
      await page.waitForFunction(() => window.gakufu.getText().endsWith('ぱーと2\nば'));
      await page.waitForTimeout(300);
      assert.equal(await page.$('.cm-tooltip-autocomplete'), null);
    }],

    ['the help lists the core\'s own words; an example goes in at the caret with one click and plays with another', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nそ'));
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      await page.click('#help-toggle');
      await page.waitForSelector('#help .words button');
      assert.equal(await page.getAttribute('#help-toggle', 'aria-expanded'), 'true');
      const words = await page.$$eval('#help .words button', (buttons) => buttons.map((b) => b.textContent));
      for (const word of ['ぴあの', 'えれきぎたー', 'Ｂ♭ｍ7', 'ばす', 'かべる※']) assert.ok(words.includes(word), word);
      await page.click('#help button.insert >> text=ど4れ8み8ふぁ2');
      assert.equal(await page.evaluate(() => window.gakufu.getText()), 'ぱーと1\nそど4れ8み8ふぁ2');
      await page.click('#help .words button >> text="ばす"');
      assert.equal(await page.evaluate(() => window.gakufu.getText()), 'ぱーと1\nそど4れ8み8ふぁ2ばす');
      await page.evaluate(() => window.gakufu.soundBankReady);
      await page.click('#help button.play-example >> nth=0');
      await page.waitForFunction(() => window.gakufu.level > 0);
      await page.click('#stop');
      await page.click('#help-close');
      assert.ok(await page.isHidden('#help'));
    }],

    ['a system in dark mode gets a dark page, editor and roll; the staff keeps its white paper', async () => {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, colorScheme: 'dark' });
      try {
        const dark = await context.newPage();
        await dark.goto(server.url);
        await dark.waitForSelector('body.ready');
        const luminance = (colour) => {
          const [r, g, b] = colour.match(/\d+/g).map(Number);
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const colours = await dark.evaluate(() => ({
          page: getComputedStyle(document.documentElement).backgroundColor,
          editor: getComputedStyle(document.querySelector('.cm-editor')).backgroundColor,
          text: getComputedStyle(document.querySelector('.cm-content')).color,
          band: getComputedStyle(document.getElementById('roll')).getPropertyValue('--roll-band'),
        }));
        assert.ok(luminance(colours.page) < 60 && luminance(colours.editor) < 60, JSON.stringify(colours));
        assert.ok(luminance(colours.text) > 180, colours.text);
        assert.notEqual(colours.band.trim(), '#eef0f4');
      } finally {
        await context.close();
      }
    }],

    ['F8 and Shift+F8 step the caret through the findings; a finding is opened from the keyboard', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nどわれ\nみ楽器200\nふぁを'));
      await page.waitForFunction(() => document.querySelectorAll('#findings li.finding').length === 3);
      await page.click('.cm-content');
      await page.keyboard.press('Control+Home');
      const caret = () => page.evaluate(() => window.gakufu.caret);
      await page.keyboard.press('F8');
      assert.deepEqual(await caret(), { line: 2, column: 2 });
      await page.keyboard.press('F8');
      assert.deepEqual(await caret(), { line: 3, column: 2 });
      await page.keyboard.press('Shift+F8');
      assert.deepEqual(await caret(), { line: 2, column: 2 });
      await page.keyboard.press('Shift+F8');
      assert.deepEqual(await caret(), { line: 4, column: 3 });  // round the end
      // Tab to the list, Enter on the third finding.
      await page.focus('#findings li.finding:nth-child(3)');
      await page.keyboard.press('Enter');
      assert.deepEqual(await caret(), { line: 4, column: 3 });
      assert.equal(await page.textContent('#findings-count'), '3 件');
    }],

    ['typed slips get gentle hints after the findings; a kind turned off in the help stays off on the next visit', async () => {
      await page.evaluate(() => window.gakufu.setText(''));
      await page.click('.cm-content');
      await page.keyboard.insertText('ぱーと1');
      await page.keyboard.press('Enter');
      await page.keyboard.insertText('ど4休み4ど4ふあ4そ4');
      await page.keyboard.press('Enter');
      await page.keyboard.insertText('わ');
      const hints = () => page.$$eval('#findings li.hint', (items) => items.map((i) => i.textContent));
      await page.waitForFunction(() => document.querySelectorAll('#findings li.hint').length === 2);
      const [rest, fa] = await hints();
      assert.match(rest, /^ヒント・2 行 3 文字目: 「休み」の「み」はミの音として鳴ります。/);
      assert.match(fa, /^ヒント・2 行 8 文字目: 「ふあ」の大きい「あ」は/);
      // After the one finding, counted apart, underlined in a colour of their own.
      const classes = await page.$$eval('#findings li', (items) => items.map((i) => i.className));
      assert.deepEqual(classes, ['finding', 'hint', 'hint']);
      assert.equal(await page.textContent('#findings-count'), '1 件・ヒント 2');
      assert.equal(await page.locator('.cm-lintRange-info').count(), 2);
      const finding = await page.$eval('#findings li.finding', (i) => getComputedStyle(i).borderLeftColor);
      const hint = await page.$eval('#findings li.hint', (i) => getComputedStyle(i).borderLeftColor);
      assert.notEqual(finding, hint);
      // What a screen reader hears: each hint a button, saying it is a hint.
      const tree = await page.locator('#findings').ariaSnapshot();
      assert.match(tree, /button "ヒント・2 行 3 文字目: 「休み」/);
      // A round whose second part was pasted half.
      const song = 'ど4れ4み4ふぁ4|み4れ4ど2|み4ふぁ4そ4ら4|そ4ふぁ4み2|';
      await page.evaluate((text) => window.gakufu.setText(text), `ぱーと1\n${song}${song}\nぱーと2\n${song}`);
      await page.waitForFunction(() => /ほかのパートはあと 4 小節/.test(document.getElementById('findings').textContent));
      // Turned off in the help, by its box; still off after a reload.
      await page.evaluate(() => window.gakufu.setText('ど4休み4ど4ふあ4そ4'));
      await page.waitForFunction(() => document.querySelectorAll('#findings li.hint').length === 2);
      await page.click('#help-toggle');
      await page.click('#help input[data-kind="rest_word"]');
      await page.waitForFunction(() => document.querySelectorAll('#findings li.hint').length === 1);
      await page.click('#help-close');
      await page.reload();
      await page.waitForFunction(() => document.body.classList.contains('ready'));
      await page.evaluate(() => window.gakufu.setText('ど4休み4ど4ふあ4そ4'));
      await page.waitForFunction(() => document.querySelectorAll('#findings li.hint').length === 1);
      assert.match((await hints())[0], /ふあ/);
      await page.click('#help-toggle');
      assert.equal(await page.isChecked('#help input[data-kind="rest_word"]'), false);
      await page.click('#help input[data-kind="rest_word"]');
      await page.waitForFunction(() => document.querySelectorAll('#findings li.hint').length === 2);
      await page.click('#help-close');
    }],

    ['a line of a thousand findings is one entry with its count; a few are listed each', async () => {
      await page.evaluate(() => window.gakufu.setText(`ぱーと1\n${'どx'.repeat(1000)}\nれy み4z`));
      await page.waitForFunction(() => document.getElementById('findings-count').textContent === '1002 件');
      const entries = await page.$$eval('#findings li', (items) => items.map((i) => i.textContent));
      assert.equal(entries.length, 3);
      assert.match(entries[0], /^2 行 2 文字目: 「x」.*ほかに同じことが 999 件/);
      assert.match(entries[1], /^3 行 2 文字目: 「y」/);
      await page.click('#findings li.finding');
      assert.deepEqual(await page.evaluate(() => window.gakufu.caret), { line: 2, column: 2 });
    }],

    ['"?" outside the text and Ctrl+/ anywhere list the keys; Esc closes the list', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nど'));
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      // In the text, "?" is a character like any other.
      await page.keyboard.type('?');
      assert.equal(await page.evaluate(() => document.getElementById('keys').open), false);
      assert.equal(await page.evaluate(() => window.gakufu.getText()), 'ぱーと1\nど?');
      await page.keyboard.press('Control+/');
      await page.waitForSelector('#keys[open]');
      assert.match(await page.textContent('#keys'), /Ctrl\+Enter.*再生/);
      await page.keyboard.press('Escape');
      await page.waitForSelector('#keys[open]', { state: 'detached' });
      await page.focus('#play');
      await page.keyboard.press('Shift+Slash');
      await page.waitForSelector('#keys[open]');
      await page.click('#keys-close');
      await page.waitForSelector('#keys[open]', { state: 'detached' });
      await page.click('#keys-open');
      await page.waitForSelector('#keys[open]');
      await page.keyboard.press('Escape');
    }],

    ['a finding is underlined on the line it names and listed; a click on it puts the caret there', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4\nど4xyzれ4'));
      await page.waitForSelector('#findings li.finding');
      const underlined = await page.$$eval('.cm-lintRange', (marks) => marks.map((m) => {
        const line = m.closest('.cm-line');
        return [[...line.parentNode.children].indexOf(line) + 1, m.textContent];
      }));
      assert.deepEqual(underlined, [[3, 'xyz']]);
      assert.match(await page.textContent('#findings li.finding'), /^3 行 3 文字目: 「xyz」/);
      await page.click('#findings li.finding');
      assert.deepEqual(await page.evaluate(() => window.gakufu.caret), { line: 3, column: 3 });
    }],

    ['play starts, marks the note being played, stops with Esc; from the caret it starts there', async () => {
      await page.evaluate(() => window.gakufu.soundBankReady);
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ60\nど2れ2み2ふぁ2そ2'));
      await page.click('#play');
      await page.waitForFunction(() => window.gakufu.playing);
      await page.waitForFunction(() => window.gakufu.playingText.join() === 'ど2');
      await page.waitForFunction(() => window.gakufu.playingText.join() === 'れ2');
      // Playing is said in words on the button, which keeps its contrast.
      const button = await page.$eval('#play', (b) => {
        const channel = (c) => (c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        const luminance = (colour) => {
          const [r, g, b2] = colour.match(/\d+/g).map(Number);
          return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b2);
        };
        const style = getComputedStyle(b);
        const [l1, l2] = [luminance(style.color), luminance(style.backgroundColor)].sort((x, y) => y - x);
        return { text: b.innerText, pressed: b.getAttribute('aria-pressed'), contrast: (l1 + 0.05) / (l2 + 0.05) };
      });
      assert.match(button.text, /再生中/);
      assert.equal(button.pressed, 'true');
      assert.ok(button.contrast >= 4.5, `contrast ${button.contrast}`);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !window.gakufu.playing && window.gakufu.playingText.length === 0);
      assert.match(await page.$eval('#play', (b) => b.innerText), /^▶ 再生/);

      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      for (let i = 0; i < 6; ++i) await page.keyboard.press('ArrowLeft');  // before ふぁ2
      await page.click('#play-caret');
      await page.waitForFunction(() => window.gakufu.playingText.join() === 'ふぁ2');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !window.gakufu.playing);

      // Inside ふ|ぁ: that note, and the text is left as it was.
      const before = await page.evaluate(() => window.gakufu.getText());
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowLeft');
      await page.click('#play-caret');
      await page.waitForFunction(() => window.gakufu.playingText.join() === 'ふぁ2');
      assert.equal(await page.evaluate(() => window.gakufu.getText()), before);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !window.gakufu.playing);

      // Ctrl+Enter with the caret in the editor plays, and keeps playing.
      await page.click('.cm-content');
      await page.keyboard.press('Control+Enter');
      await page.waitForFunction(() => window.gakufu.playing);
      await page.waitForTimeout(300);
      assert.ok(await page.evaluate(() => window.gakufu.playing), 'still playing after Ctrl+Enter');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !window.gakufu.playing);
    }],

    ['playing from a place gives the program\'s notes for that place', async () => {
      const bytes = readFileSync(join(root, 'examples', '春楽譜.txt'));
      const text = bytes.toString('utf8');
      const lines = text.split('\n');
      // A place on every fourth line, at its start and in its middle.
      const places = [];
      for (let line = 1; line <= lines.length; line += 4) {
        places.push({ line, column: 1 }, { line, column: Math.max(1, [...lines[line - 1]].length >> 1) });
      }
      for (const startAt of places) {
        const notes = await page.evaluate(async ([t, at]) => (await window.gakufu.convert(t, { startAt: at })).notes, [text, startAt]);
        assert.deepEqual(notes, programCheck(bytes, true, startAt).notes, `from ${startAt.line}:${startAt.column}`);
      }
    }],

    ['a share link that inflates past the page\'s bound, or is corrupt, is refused and leaves the address', async () => {
      // 8 M characters, four times the bound, from a few kilobytes.
      const huge = deflateRawSync(Buffer.from('ど'.repeat(8 << 20)), { level: 9 }).toString('base64url');
      for (const [fragment, said] of [[`#r=1&s=${huge}`, /長すぎる/], ['#r=1&s=AAAA', /壊れている/], ['#r=1&s=%%%', /壊れている/]]) {
        const opened = await openPage(browser, server.url, { fragment, storage: 'ぱーと1\nみ' });
        try {
          assert.match(await opened.textContent('#link-notice'), said, fragment.slice(0, 20));
          assert.equal(await opened.evaluate(() => location.hash), '');
          assert.equal(await opened.evaluate(() => window.gakufu.getText()), 'ぱーと1\nみ');
        } finally {
          await opened.context().close();
        }
      }
    }],

    ['with local storage blocked the page starts and works, and says the score is not kept', async () => {
      const blocked = await openPage(browser, server.url, {
        init: () => Object.defineProperty(window, 'localStorage', {
          get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
        }),
      });
      try {
        await blocked.click('.cm-content');
        await blocked.keyboard.type('どれわ');
        await blocked.waitForSelector('#findings li.finding');
        await blocked.waitForSelector('#saved:not([hidden])');
        assert.match(await blocked.textContent('#saved'), /保存が許されていない/);
      } finally {
        await blocked.context().close();
      }
    }],

    ['with local storage full the score is said not to be saved, and the switch still converts', async () => {
      const full = await openPage(browser, server.url, {
        init: () => {
          Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
        },
      });
      try {
        await full.evaluate(() => window.gakufu.setText('ぱーと1\nＣｍ4'));
        await full.waitForFunction(() => document.getElementById('roll').dataset.notes === '3');
        await full.waitForSelector('#saved:not([hidden])');
        assert.match(await full.textContent('#saved'), /いっぱい/);
        // Without rewriting, the chord symbol is text nothing reads.
        await full.click('#rewrite');
        await full.waitForFunction(() => document.getElementById('roll').dataset.notes === '0');
      } finally {
        await full.context().close();
      }
    }],

    ['after one visit the page opens, converts, plays and engraves offline', async () => {
      const visit = await openPage(browser, server.url);
      try {
        // The worker is registered once the sound bank is in, and the page
        // says so once it holds every file.
        await visit.waitForSelector('#offline:not([hidden])', { timeout: 60000 });
        await visit.context().setOffline(true);
        await visit.reload();
        await visit.waitForSelector('body.ready');
        await visit.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4み4'));
        await visit.waitForFunction(() => document.getElementById('roll').dataset.notes === '3');
        await visit.evaluate(() => window.gakufu.soundBankReady);
        const samples = await visit.evaluate(async () => {
          const audio = await window.gakufu.renderAudio();
          return audio.getChannelData(0).some((x) => x !== 0);
        });
        assert.ok(samples, 'the notes sound from the kept bank');
        await visit.click('#tab-staff');
        await visit.waitForSelector('#staff svg', { timeout: 30000 });
        // A second tab, still offline.
        const second = await visit.context().newPage();
        await second.goto(server.url);
        await second.waitForSelector('body.ready');
      } finally {
        await visit.context().close();
      }
    }],

    ['the licence links of the foot give the licences themselves, online and offline', async () => {
      const visit = await openPage(browser, server.url);
      const licence = (name) => readFileSync(join(root, 'build', 'web', name), 'utf8');
      const ascii = (text) => text.replace(/[^\x00-\x7f]/g, '');
      try {
        await visit.waitForSelector('#offline:not([hidden])', { timeout: 60000 });
        // Online, as a reader clicks the link.
        await Promise.all([visit.waitForURL(`${server.url}LICENSE.txt`), visit.click('footer a[href="LICENSE.txt"]')]);
        assert.equal(await visit.evaluate(() => document.body.innerText.trim()), licence('LICENSE.txt').trim());
        await visit.context().setOffline(true);
        for (const name of ['licenses.txt', 'LICENSE.txt']) {
          const response = await visit.goto(server.url + name);
          assert.ok(response.fromServiceWorker(), `${name} from the kept files`);
          // The server names no character set, so that the text comes back
          // decoded as Latin-1: its ASCII is what is compared.
          assert.equal(ascii(await response.text()), ascii(licence(name)), `${name} itself`);
        }
        // The page itself still opens offline by each of its addresses.
        for (const address of ['', 'index.html', '?x=1']) {
          await visit.goto(server.url + address);
          await visit.waitForSelector('body.ready');
        }
      } finally {
        await visit.context().close();
      }
    }],

    ['on a phone the text and the roll share the screen while playing, controls are a finger wide, and stop stays in reach', async () => {
      const context = await browser.newContext({ viewport: { width: 390, height: 700 }, isMobile: true, hasTouch: true });
      const phone = await context.newPage();
      try {
        await phone.goto(server.url);
        await phone.waitForSelector('body.ready');
        await phone.evaluate(() => window.gakufu.soundBankReady);
        await phone.tap('#play');
        await phone.waitForFunction(() => window.gakufu.playing);
        const inView = (selector) => phone.$eval(selector, (e) => {
          const r = e.getBoundingClientRect();
          return r.top >= 0 && r.top < innerHeight && r.bottom > 0 && r.height > 50;
        });
        assert.ok(await inView('.cm-content'), 'the text on screen');
        assert.ok(await inView('#roll'), 'the roll on screen');
        const small = await phone.$$eval('button, select', (controls) => controls
          .filter((c) => c.getClientRects().length > 0)
          .map((c) => [c.id || c.textContent.trim(), c.getBoundingClientRect()])
          .filter(([, r]) => r.width < 44 || r.height < 44)
          .map(([name]) => name));
        assert.deepEqual(small, []);
        // Scrolled to the end of the page, stop is still there to tap.
        await phone.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
        await phone.tap('#stop');
        await phone.waitForFunction(() => !window.gakufu.playing);
        // The rest of the controls behind "その他".
        assert.equal(await phone.isVisible('#examples'), false);
        await phone.tap('#menu-toggle');
        assert.equal(await phone.isVisible('#examples'), true);
      } finally {
        await context.close();
      }
    }],

    ['text being composed with an input method is converted only once committed', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nど'));
      await page.waitForFunction(() => document.getElementById('roll').dataset.notes === '1');
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      const cdp = await page.context().newCDPSession(page);
      for (const composing of ['w', 'わ', 'わg', 'わが']) {
        await cdp.send('Input.imeSetComposition', { text: composing, selectionStart: composing.length, selectionEnd: composing.length });
      }
      await page.waitForTimeout(400);
      assert.equal(await page.$$eval('#findings li.finding', (items) => items.length), 0, 'no finding while composing');
      await cdp.send('Input.insertText', { text: 'わが' });
      await page.waitForSelector('#findings li.finding');
      assert.match(await page.textContent('#findings li.finding'), /「わが」/);
      await cdp.detach();
    }],

    ['a WAV shows its progress, and a score too long for one is refused with a message', async () => {
      await page.evaluate(() => window.gakufu.soundBankReady);
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ120\n' + 'ど1'.repeat(12)));
      await page.evaluate(() => {
        window.wavLabels = [];
        new MutationObserver(() => window.wavLabels.push(document.getElementById('download-wav').textContent))
          .observe(document.getElementById('download-wav'), { childList: true, characterData: true, subtree: true });
      });
      const [wav] = await Promise.all([page.waitForEvent('download'), page.click('#download-wav')]);
      assert.equal(wav.suggestedFilename(), (await page.evaluate(() => window.gakufu.outputName())).replace(/\.mid$/, '.wav'));
      assert.ok((await page.evaluate(() => window.wavLabels)).some((label) => /\d+%/.test(label)), 'progress shown');

      // Twenty minutes of whole notes at 40 a minute.
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ40\n' + 'ど1'.repeat(200)));
      let downloaded = false;
      page.once('download', () => { downloaded = true; });
      await page.click('#download-wav');
      await page.waitForSelector('#wav-notice:not([hidden])');
      assert.match(await page.textContent('#wav-notice'), /約 2\d 分.*WAV は作りませんでした/);
      await page.waitForTimeout(300);
      assert.equal(downloaded, false);
    }],

    ['the page runs its own files alone: no violation of its policy in use, and an injected script does not run', async () => {
      const watched = await openPage(browser, server.url, {
        init: () => document.addEventListener('securitypolicyviolation', (event) => {
          (window.violations ??= []).push(`${event.effectiveDirective} ${event.blockedURI}`);
        }),
      });
      try {
        await watched.evaluate(() => window.gakufu.soundBankReady);
        await watched.evaluate(() => window.gakufu.setText('ぱーと1\nど4れ4\nぱーと10\nばす4すね4'));
        await watched.evaluate(() => window.gakufu.renderAudio());
        await watched.click('#play');
        await watched.waitForFunction(() => window.gakufu.playing);
        await watched.keyboard.press('Escape');
        const ran = await watched.evaluate(() => {
          const script = document.createElement('script');
          script.textContent = 'window.injected = true';
          document.body.append(script);
          return window.injected === true;
        });
        assert.equal(ran, false, 'an inline script ran');
        const violations = await watched.evaluate(() => window.violations ?? []);
        assert.deepEqual(violations.filter((v) => !v.endsWith(' inline')), []);
      } finally {
        await watched.context().close();
      }
    }],

    ['Play pressed before the sound bank has arrived says so, and plays once it has', async () => {
      const early = await openPage(browser, server.url, { delayBank: 2500 });
      try {
        await early.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ60\nど2れ2み2'));
        await early.click('#play');
        await early.waitForFunction(() => /しだい再生/.test(document.getElementById('bank').textContent));
        await early.waitForFunction(() => window.gakufu.playing, null, { timeout: 20000 });
        assert.equal(await early.textContent('#bank'), '音源の準備ができました');
        await early.keyboard.press('Escape');
      } finally {
        await early.context().close();
      }
    }],

    ['editing while playing keeps the marks on the notes that sound, and the roll on what sounds', async () => {
      await page.evaluate(() => window.gakufu.soundBankReady);
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nてんぽ60\nど2れ2み2ふぁ2'));
      await page.click('#play');
      await page.waitForFunction(() => window.gakufu.playingText.join() === 'ど2');
      await page.click('.cm-content');
      await page.keyboard.press('Control+Home');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.type('ら4そ4 ');  // before the notes being played
      await page.waitForFunction(() => window.gakufu.playingText.join() === 'れ2');
      await page.waitForTimeout(200);  // the new text's conversion has come back
      assert.equal(await page.getAttribute('#roll', 'data-notes'), '4');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !window.gakufu.playing);
      await page.waitForFunction(() => document.getElementById('roll').dataset.notes === '6');
    }],

    ['a dropped file that is plainly not text is refused, and the score stays', async () => {
      await page.evaluate(() => window.gakufu.setText('ぱーと1\nど'));
      const before = await page.evaluate(() => window.gakufu.getText());
      // Random bytes without a NUL: most decode as something, but not as a score.
      let seed = 7;
      const random = Array.from({ length: 4000 }, () => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return 1 + (seed >> 16) % 255;
      });
      for (const bytes of [[0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13], Array.from({ length: 600 }, (_, i) => [0x80, 0xa0, 0xfd][i % 3]), random]) {
        await page.evaluate((data) => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(data)], '写真.png'));
          document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }, bytes);
        await page.waitForSelector('#link-notice:not([hidden])');
        assert.match(await page.textContent('#link-notice'), /写真\.png」は文字で書いた楽譜ではない/);
        assert.equal(await page.evaluate(() => window.gakufu.getText()), before);
        await page.evaluate(() => { document.getElementById('link-notice').hidden = true; });
      }
      // Larger than the program reads: refused at once, never read (a
      // sparse file of 129 MB the page would otherwise hold whole).
      await page.evaluate(() => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(129 * 1024 * 1024)], '大きい楽譜.txt'));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      });
      await page.waitForSelector('#link-notice:not([hidden])');
      assert.match(await page.textContent('#link-notice'), /「大きい楽譜\.txt」は 128 MB より大きいので開きませんでした/);
      assert.equal(await page.evaluate(() => window.gakufu.getText()), before);
      await page.evaluate(() => { document.getElementById('link-notice').hidden = true; });
    }],

    ['the download is named by the program\'s own rule, after the score\'s name', async () => {
      await page.click('#new-score');
      assert.equal(await page.evaluate(() => window.gakufu.outputName()), '新しい楽譜演奏.mid');
      page.once('dialog', (dialog) => dialog.accept('わたしの歌'));
      await page.click('#rename-score');
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-midi')]);
      assert.equal(download.suggestedFilename(), 'わたしの歌演奏.mid');
    }],

    ['a link, an example or a dropped file opens as a new score; the saved ones stay, on the next visit too', async () => {
      const fragment = await page.evaluate(async () => {
        window.gakufu.setText('ぱーと1\nそ4');
        document.getElementById('share-url').value = '';
        document.getElementById('share').click();
        while (!document.getElementById('share-url').value) await new Promise((r) => setTimeout(r, 10));
        return new URL(document.getElementById('share-url').value).hash;
      });
      const visitor = await openPage(browser, server.url, { fragment, storage: 'ぱーと1\nみ' });
      try {
        const names = () => visitor.$$eval('#scores option', (options) => options.map((o) => o.textContent));
        assert.deepEqual(await names(), ['楽譜', '共有された楽譜']);
        assert.equal(await visitor.evaluate(() => window.gakufu.getText()), 'ぱーと1\nそ4');
        // Undo stays within the score: it never empties the editor.
        await visitor.click('.cm-content');
        await visitor.keyboard.press('Control+z');
        assert.equal(await visitor.evaluate(() => window.gakufu.getText()), 'ぱーと1\nそ4');
        // An example opens beside them.
        await visitor.selectOption('#examples', { label: '春' });
        assert.deepEqual(await names(), ['楽譜', '共有された楽譜', '春']);
        // The visitor's own score is where it was.
        await visitor.selectOption('#scores', { label: '楽譜' });
        assert.equal(await visitor.evaluate(() => window.gakufu.getText()), 'ぱーと1\nみ');
        await visitor.click('.cm-content');
        await visitor.keyboard.press('Control+End');
        await visitor.keyboard.type('ふぁ');
        await visitor.waitForFunction(() => document.getElementById('saved-mark').textContent === '保存済み');
        // A link pasted into the open page opens too.
        await visitor.evaluate((f) => { location.hash = f; }, fragment);
        await visitor.waitForFunction(() => document.querySelectorAll('#scores option').length === 4);
        assert.equal(await visitor.evaluate(() => location.hash), '');
        assert.equal(await visitor.evaluate(() => window.gakufu.getText()), 'ぱーと1\nそ4');
        // The next visit finds them all, at the score last shown.
        await visitor.reload();
        await visitor.waitForSelector('body.ready');
        assert.deepEqual(await names(), ['楽譜', '共有された楽譜', '春', '共有された楽譜 (2)']);
        await visitor.selectOption('#scores', { label: '楽譜' });
        assert.equal(await visitor.evaluate(() => window.gakufu.getText()), 'ぱーと1\nみふぁ');
        // Deleting asks first, and takes only that score.
        visitor.once('dialog', (dialog) => dialog.accept());
        await visitor.click('#delete-score');
        assert.deepEqual(await names(), ['共有された楽譜', '春', '共有された楽譜 (2)']);
      } finally {
        await visitor.context().close();
      }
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

    ['the roll\'s keyboard names its keys, and the drums play in lanes of their own, named as the score writes them', async () => {
      await typeScore(page, 'ぱーと1\nど4れ4み4そ4\nぱーと10\nばす4すね4くは4すね4', 8);
      const rows = await page.$$eval('.roll-keys > div', (divs) => divs.map((d) => ({
        text: d.textContent, lane: d.classList.contains('lane'), top: d.getBoundingClientRect().top,
      })));
      const keyNames = rows.filter((r) => !r.lane).map((r) => r.text).filter(Boolean);
      for (const name of ['ド C4', 'レ', 'ミ', 'ファ', 'ソ', 'ラ', 'シ', 'ド C5']) assert.ok(keyNames.includes(name), `${name} in ${keyNames}`);
      // The lanes, highest key first, below every key.
      const lanes = rows.filter((r) => r.lane);
      assert.deepEqual(lanes.map((r) => r.text), ['くは', 'すね', 'ばす']);
      assert.ok(lanes[0].top > Math.max(...rows.filter((r) => !r.lane).map((r) => r.top)));
      // Part 10's notes are drawn in the lanes alone, part 1's above them.
      const swatches = await page.$$eval('#tracks .swatch', (s) => s.map((e) => getComputedStyle(e).backgroundColor));
      const hex = (rgb) => `#${rgb.match(/\d+/g).map((v) => Number(v).toString(16).padStart(2, '0')).join('')}`;
      const drawn = await rollColours(page);
      const [melody, drums] = swatches.map((c) => drawn[hex(c)]);
      const canvasTop = await page.$eval('#roll', (c) => c.getBoundingClientRect().top);
      assert.ok(drums && drums.top >= lanes[0].top - canvasTop - 1, 'the drums in their lanes');
      assert.ok(melody && melody.bottom < lanes[0].top - canvasTop, 'the melody above the lanes');
    }],

    ['the roll counts bars along its top, and zooms and scrolls by its buttons, the wheel and the keys', async () => {
      // Thirty-two bars of quarter notes.
      await typeScore(page, `ぱーと1\nてんぽ120\n${'ど4れ4み4ふぁ4|'.repeat(32)}`, 128);
      const range = () => page.$eval('.roll-range', (e) => [Number(e.dataset.from), Number(e.dataset.to)]);
      const opened = await range();
      assert.equal(opened[0], 1);
      assert.ok(opened[1] < 32, `a long score opens readable, scrolled: ${opened}`);
      assert.match(await page.textContent('.roll-range'), /^小節 1〜\d+ \/ 32$/);
      await page.click('.roll-fit');
      assert.deepEqual(await range(), [1, 32]);
      for (let i = 0; i < 4; ++i) await page.click('.roll-zoom-in');
      const zoomed = await range();
      assert.ok(zoomed[1] - zoomed[0] < 8, `zoomed in: ${zoomed}`);
      // Each bar number stands over its bar line on the canvas.
      const { labels, barColour } = await page.evaluate(() => ({
        labels: [...document.querySelectorAll('.roll-axis span')].map((s) => [Number(s.textContent), s.offsetLeft - 3]),
        barColour: getComputedStyle(document.getElementById('roll')).getPropertyValue('--roll-bar').trim(),
      }));
      assert.ok(labels.length >= 2, JSON.stringify(labels));
      const drawn = await rollColours(page);
      const line = drawn[barColour];
      assert.ok(line, `bar lines in ${barColour}`);
      const column = (x) => page.evaluate((at) => {
        const canvas = document.getElementById('roll');
        const ratio = canvas.width / canvas.clientWidth;
        // Along the top row, which no note of this score reaches.
        const [r, g, b] = canvas.getContext('2d').getImageData(Math.round(at * ratio), 1, 1, 1).data;
        return `#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
      }, x);
      for (const [, x] of labels.filter(([, x]) => x > 0)) assert.equal(await column(x), barColour, `a bar line at ${x}`);
      // The wheel goes through time; Ctrl and the wheel zooms out again.
      const box = await page.$eval('#roll', (c) => { const r = c.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
      await page.mouse.move(box.x, box.y);
      await page.mouse.wheel(0, 600);
      await page.waitForFunction((from) => Number(document.querySelector('.roll-range').dataset.from) > from, zoomed[0]);
      const scrolled = await range();
      await page.keyboard.down('Control');
      await page.mouse.wheel(0, 400);
      await page.keyboard.up('Control');
      await page.waitForFunction((width) => {
        const e = document.querySelector('.roll-range');
        return Number(e.dataset.to) - Number(e.dataset.from) > width;
      }, scrolled[1] - scrolled[0]);
      // From the keyboard: End, Home, + and −.
      await page.focus('.roll-scroll');
      await page.keyboard.press('End');
      assert.equal((await range())[1], 32);
      await page.keyboard.press('Home');
      assert.equal((await range())[0], 1);
      const before = await range();
      await page.keyboard.press('+');
      const after = await range();
      assert.ok(after[1] - after[0] < before[1] - before[0], `${before} then ${after}`);
    }],

    ['while playing, the roll turns its pages to keep the cursor in view', async () => {
      await page.evaluate(() => window.gakufu.soundBankReady);
      await typeScore(page, `ぱーと1\nてんぽ320\n${'ど8れ8み8ふぁ8そ8ら8し8あど8|'.repeat(24)}`, 192);
      await page.click('.roll-fit');
      for (let i = 0; i < 5; ++i) await page.click('.roll-zoom-in');
      await page.focus('.roll-scroll');
      await page.keyboard.press('Home');
      assert.equal((await page.$eval('.roll-range', (e) => e.dataset.from)), '1');
      await page.click('#play');
      await page.waitForFunction(() => Number(document.querySelector('.roll-range').dataset.from) >= 3, null, { timeout: 15000 });
      // The cursor is on the canvas, inside the view.
      const cursorColour = await page.$eval('#roll', (c) => getComputedStyle(c).getPropertyValue('--roll-cursor').trim());
      const cursor = (await rollColours(page, 'roll-cursor'));
      const [drawn] = Object.values(cursor);
      assert.ok(drawn && drawn.count > 0, `a cursor (${cursorColour}) in view`);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !window.gakufu.playing);
    }],

    ['sixteen parts have sixteen colours far apart, in the track list and on the roll', async () => {
      const score = Array.from({ length: 16 }, (_, i) => `ぱーと${i + 1}\n${i === 9 ? 'ばす1' : `おく${4 + Math.floor(i / 7)} ${['ど', 'れ', 'み', 'ふぁ', 'そ', 'ら', 'し'][i % 7]}${['4', '2'][i % 2]}`}`).join('\n');
      await typeScore(page, score, 16);
      const swatches = await page.$$eval('#tracks .swatch', (s) => s.map((e) => getComputedStyle(e).backgroundColor));
      assert.equal(swatches.length, 16);
      const hex = (rgb) => `#${rgb.match(/\d+/g).map((v) => Number(v).toString(16).padStart(2, '0')).join('')}`;
      const drawn = await rollColours(page);
      for (const colour of swatches) assert.ok(drawn[hex(colour)], `${colour} drawn on the roll`);
      // No two closer than 20 in CIELAB (a glance tells 10 apart on a patch;
      // on a note a few pixels high it takes more).
      let closest = Infinity;
      for (let i = 0; i < 16; ++i) {
        for (let j = i + 1; j < 16; ++j) {
          const [a, b] = [lab(swatches[i]), lab(swatches[j])];
          closest = Math.min(closest, Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
      }
      assert.ok(closest >= 20, `two parts' colours only ${closest.toFixed(1)} apart`);
    }],

    ['a clicked note is ringed on the roll and told in words; a new text keeps the mark on it', async () => {
      await typeScore(page, 'ぱーと1\nてんぽ120\nど4れ4み4ふぁ4\nぱーと10\nばす4すね4', 6);
      const mark = await page.$eval('#roll', (c) => getComputedStyle(c).getPropertyValue('--roll-mark').trim());
      const marked = async () => (await rollColours(page))['#000000']?.count ?? 0;
      assert.equal(mark, '#000');
      assert.equal(await marked(), 0);
      // The third note of part 1 (み), found by its colour: the notes are
      // the only things drawn in it.
      const colour = await page.$eval('#tracks .swatch', (e) => getComputedStyle(e).backgroundColor);
      const notes = await page.evaluate((c) => {
        const canvas = document.getElementById('roll');
        const [r, g, b] = c.match(/\d+/g).map(Number);
        const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        const scale = canvas.clientWidth / width;
        // Each note's leftmost pixel column, by rows of the image.
        const found = [];
        for (let y = 0; y < height; ++y) {
          for (let x = 0; x < width; ++x) {
            const i = (y * width + x) * 4;
            const here = data[i] === r && data[i + 1] === g && data[i + 2] === b;
            const left = x > 0 && data[i - 4] === r && data[i - 3] === g && data[i - 2] === b;
            if (here && !left && !found.some((f) => Math.abs(f.x - x * scale) < 4)) found.push({ x: x * scale, y: y * scale });
          }
        }
        return found.sort((a, b) => a.x - b.x);
      }, colour);
      assert.equal(notes.length, 4, JSON.stringify(notes));
      await page.click('#roll', { position: { x: notes[2].x + 4, y: notes[2].y + 3 } });
      assert.match(await page.textContent('.roll-note'), /^ミ4（E4、鍵盤 64）・1 小節目の 3 拍目・パート1$/);
      assert.ok(await marked() > 20, 'ringed');
      // A drum: its name.
      const drums = (await rollColours(page))[await page.$eval('#tracks tr:nth-child(2) .swatch', (e) => {
        const rgb = getComputedStyle(e).backgroundColor.match(/\d+/g).map(Number);
        return `#${rgb.map((v) => v.toString(16).padStart(2, '0')).join('')}`;
      })];
      await page.click('#roll', { position: { x: drums.x + 3, y: drums.y + 3 } });
      assert.match(await page.textContent('.roll-note'), /^ばす（打楽器 36）・1 小節目の 1 拍目・パート10$/);
      // Typing elsewhere keeps the mark on the same note.
      await page.click('.cm-content');
      await page.keyboard.press('Control+End');
      await page.keyboard.insertText('すね4');
      await page.waitForFunction(() => document.getElementById('roll').dataset.notes === '7');
      assert.ok(await marked() > 20, 'still ringed');
    }],

    ['the track list names each instrument as the score writes it, its General MIDI name on hover; the status line counts notes, bars and minutes', async () => {
      await typeScore(page, `ぱーと1\nてんぽ60 楽器40\n${'ど1'.repeat(16)}\nぱーと2\n楽器1 そ1\nぱーと10\nばす4`, 18);
      const cells = await page.$$eval('#tracks tbody tr', (rows) => rows.map((r) => [r.cells[2].textContent, r.cells[2].title, r.cells[4].textContent]));
      assert.deepEqual(cells.map((c) => c[0]), ['ばいおりん', '楽器1', 'ドラム']);
      assert.match(cells[0][1], /Violin/);
      assert.match(cells[1][1], /Bright Acoustic Piano/);
      assert.equal(cells[0][2], '1分05秒');  // with the file's closing beat
      assert.equal(cells[1][2], '5秒');
      // The track list's name on hover, as the browser shows a title.
      await page.hover('#tracks tbody tr:first-child td:nth-child(3)');
      assert.equal(await page.evaluate(() => document.querySelector('#tracks tbody tr:hover td:nth-child(3)')?.title), cells[0][1]);
      assert.equal(await page.textContent('#status'), '3 パート・音符 18・16 小節・1分05秒');
    }],
  ]);
} finally {
  await browser.close();
  server.close();
}

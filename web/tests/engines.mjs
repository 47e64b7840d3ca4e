// One way to drive the page in each browser engine it is tested on, so that
// the same test bodies run on all three: Chromium (playwright-core), Firefox
// ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK's MiniBrowser
// (selenium-webdriver through WebKitWebDriver, under Xvfb).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A function and its argument as one expression: every driver can evaluate
// an expression, and none of them is held to the page's content security
// policy (which forbids eval inside the page).
function expression(fn, arg) {
  return `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`;
}

// Two frames drawn: a screenshot shows the page as it is now, not as it
// was last painted.
const FRAMES = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));

// Polls `fn(arg)` inside the page until it gives something truthy.
function waitExpression(fn, arg, timeout) {
  return `(async () => {
    const test = ${fn};
    const arg = ${arg === undefined ? 'undefined' : JSON.stringify(arg)};
    const end = performance.now() + ${timeout};
    for (;;) {
      const value = await test(arg);
      if (value) return value;
      if (performance.now() > end) throw new Error('timed out waiting for ' + test);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  })()`;
}

// The file a click downloaded into `dir`. Browsers write a download under
// another name first (Firefox's .part, or a random name it then renames):
// the file is taken once it alone is new and has kept its name and size
// for a few looks.
async function downloadedFile(dir, before, timeout = 15000) {
  const end = Date.now() + timeout;
  let last = '';
  let steady = 0;
  while (Date.now() < end) {
    await sleep(60);
    const names = readdirSync(dir).filter((n) => !n.startsWith('.') && !before.has(n));
    const done = names.filter((n) => !/\.(part|download)$/.test(n));
    let seen = '';
    if (names.length === 1 && done.length === 1) {
      try {
        seen = `${done[0]} ${statSync(join(dir, done[0])).size}`;
      } catch {
        // renamed while looked at
      }
    }
    steady = seen !== '' && !seen.endsWith(' 0') && seen === last ? steady + 1 : 0;
    last = seen;
    if (steady === 3) {
      const path = join(dir, done[0]);
      const bytes = readFileSync(path);
      rmSync(path);
      return { name: done[0], bytes };
    }
  }
  throw new Error('no download arrived');
}

// Modifiers and keys by the names the tests use ('Control+End', 'F8').
const SELENIUM_KEYS = {
  Control: 'CONTROL', Shift: 'SHIFT', Alt: 'ALT', Meta: 'META', End: 'END', Home: 'HOME', Enter: 'ENTER', Escape: 'ESCAPE',
  Tab: 'TAB', ArrowLeft: 'ARROW_LEFT', ArrowRight: 'ARROW_RIGHT', ArrowUp: 'ARROW_UP', ArrowDown: 'ARROW_DOWN', F8: 'F8', F9: 'F9', Backspace: 'BACK_SPACE',
};

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// Local storage blocked, as a browser setting blocks it (Safari's "block
// all cookies"): for engines that can run a script before the page's own.
const BLOCK_STORAGE = () => Object.defineProperty(window, 'localStorage', {
  get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
});

// --- Chromium

async function launchChromium() {
  const { chromium } = await import('playwright-core');
  // The browser's own autoplay rule stands: sound starts from a person's
  // click or key, as on a real visit.
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
  return {
    name: 'chromium',
    version: `Chromium ${browser.version()}`,
    // The DevTools protocol drives an input method's composition.
    can: { init: true, ime: true, touch: true, clipboard: true },
    async newPage({ width = 1280, height = 800, touch = false, init = null, storage = 'allowed' } = {}) {
      const context = await browser.newContext({ acceptDownloads: true, viewport: { width, height }, hasTouch: touch });
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      const page = await context.newPage();
      page.on('pageerror', (error) => console.error('page error:', error.message));
      if (storage === 'blocked') await page.addInitScript(BLOCK_STORAGE);
      if (init) await page.addInitScript(init);
      return {
        goto: async (url) => {
          await page.goto(url);
          await page.waitForSelector('body.ready');
        },
        evaluate: (fn, arg) => page.evaluate(expression(fn, arg)),
        waitFor: (fn, arg, timeout = 10000) => page.evaluate(waitExpression(fn, arg, timeout)),
        click: (selector, position) => page.click(selector, position ? { position } : {}),
        tap: (selector) => page.tap(selector),
        press: (keys) => page.keyboard.press(keys),
        type: (text) => page.keyboard.type(text),
        async download(selector) {
          const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
          return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
        },
        screenshot: async (path) => {
          await page.evaluate(expression(FRAMES));
          await page.screenshot({ path });
        },
        // Composition as an input method drives it, then the committed text.
        async compose(steps, committed) {
          const cdp = await context.newCDPSession(page);
          for (const text of steps) await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
          return async () => {
            await cdp.send('Input.insertText', { text: committed });
            await cdp.detach();
          };
        },
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// --- Firefox

async function launchFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const downloads = mkdtempSync(join(tmpdir(), 'gakufu-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.alwaysOpenPanel': false,
      // A machine with no sound card: Firefox's audio runs on a stand-in
      // device instead (else its audio contexts never start). The rule
      // that sound waits for a person's click stays Firefox's own.
      'media.cubeb.force_mock_context': true,
      // The clipboard read back without the paste menu a person confirms.
      'dom.events.testing.asyncClipboard': true,
    },
  });
  const version = (await browser.version()).replace('firefox/', 'Firefox ');
  return {
    name: 'firefox',
    version,
    can: { init: true, ime: false, touch: true, clipboard: true },
    async newPage({ width = 1280, height = 800, touch = false, init = null, storage = 'allowed' } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.on('pageerror', (error) => console.error('page error:', error.message));
      await page.setViewport({ width, height, hasTouch: touch });
      if (storage === 'blocked') await page.evaluateOnNewDocument(BLOCK_STORAGE);
      if (init) await page.evaluateOnNewDocument(init);
      const at = (selector) => page.evaluate(expression((s) => {
        const element = document.querySelector(s);
        element.scrollIntoView({ block: 'nearest' });
        const r = element.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      }, selector));
      return {
        goto: async (url) => {
          await page.goto(url);
          await page.waitForSelector('body.ready');
        },
        evaluate: (fn, arg) => page.evaluate(expression(fn, arg)),
        waitFor: (fn, arg, timeout = 10000) => page.evaluate(waitExpression(fn, arg, timeout)),
        async click(selector, position) {
          if (!position) return page.click(selector);
          const r = await at(selector);
          return page.mouse.click(r.x + position.x, r.y + position.y);
        },
        tap: (selector) => page.tap(selector),
        async press(keys) {
          const parts = keys.split('+');
          const key = parts.pop();
          for (const modifier of parts) await page.keyboard.down(modifier);
          await page.keyboard.press(key);
          for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
        },
        type: (text) => page.keyboard.type(text),
        async download(selector) {
          const before = new Set(readdirSync(downloads));
          await page.click(selector);
          return downloadedFile(downloads, before);
        },
        screenshot: async (path) => {
          await page.evaluate(expression(FRAMES));
          await page.screenshot({ path });
        },
        close: () => context.close(),
      };
    },
    async close() {
      await browser.close();
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// --- WebKit

// An X display of its own for the MiniBrowser's windows: Xvfb picks a free
// number and tells it on a pipe.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1400x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let said = '';
    xvfb.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) resolve(`:${said.trim()}`);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb stopped (${code})`)));
  });
  return { display, stop: () => xvfb.kill() };
}

async function launchWebKit() {
  const { Builder, By, Key, Origin } = await import('selenium-webdriver');
  const x = await startXvfb();
  // The browser's home: its downloads land there.
  const home = mkdtempSync(join(tmpdir(), 'gakufu-webkit-'));
  // WebKitWebDriver holds one session at a time: each page gets a driver
  // of its own.
  const drivers = new Map();
  // A MiniBrowser that does not come up (now and then, on a busy machine)
  // is given up after a while and started again.
  const session = async (options = [], tries = 3) => {
    const port = await freePort();
    const driver = spawn(process.env.WEBKIT_DRIVER ?? 'WebKitWebDriver', [`--port=${port}`], {
      stdio: 'ignore',
      env: { ...process.env, DISPLAY: x.display, HOME: home, XDG_CONFIG_HOME: join(home, '.config') },
    });
    for (let i = 0; i < 100; ++i) {
      try {
        await fetch(`http://127.0.0.1:${port}/status`);
        break;
      } catch {
        await sleep(100);
      }
    }
    let timer;
    const browser = await Promise.race([
      new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': {
          binary: process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
          // Sound only after a person's click or key, as Safari has it.
          args: ['--automation', '--media-playback-requires-user-gesture=true', ...options],
        },
      }).build(),
      new Promise((resolve) => { timer = setTimeout(() => resolve(null), 30000); }),
    ]).catch(() => null);
    clearTimeout(timer);
    if (browser) {
      drivers.set(browser, driver);
      return browser;
    }
    driver.kill();
    if (tries <= 1) throw new Error('the MiniBrowser did not start');
    return session(options, tries - 1);
  };
  const quit = async (browser) => {
    await browser.quit().catch(() => {});
    drivers.get(browser)?.kill();
    drivers.delete(browser);
  };
  const first = await session();
  const version = `WebKitGTK ${(await first.getCapabilities()).get('browserVersion')}`;
  await quit(first);

  return {
    name: 'webkit',
    version,
    // WebDriver classic has no script that runs before the page's own, and
    // no input method; WebKitGTK's automation turns touch actions into
    // mouse clicks (no touch events), so its taps are clicks.
    can: { init: false, ime: false, touch: false, clipboard: false },
    async newPage({ width = 1280, height = 800, touch = false, init = null, storage = 'allowed' } = {}) {
      if (init) throw new Error('WebDriver cannot run a script before the page');
      if (touch) throw new Error('WebKitGTK cannot be driven by touch');
      // Storage blocked by the browser's own setting (local storage is
      // then null).
      const browser = await session(storage === 'blocked' ? ['--enable-html5-local-storage=false'] : []);
      await browser.manage().setTimeouts({ script: 120000 });
      // The window is sized so that its page gets the asked size.
      await browser.manage().window().setRect({ x: 0, y: 0, width, height });
      const [innerWidth, innerHeight] = await browser.executeScript('return [innerWidth, innerHeight]');
      await browser.manage().window().setRect({ width: 2 * width - innerWidth, height: 2 * height - innerHeight });
      const run = async (source) => {
        const { value, error } = await browser.executeAsyncScript(`const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => ${source}).then((value) => done({ value }), (e) => done({ error: String(e) + ' ' + (e && e.stack) }));`);
        if (error) throw new Error(error);
        return value;
      };
      const keyOf = (name) => (SELENIUM_KEYS[name] ? Key[SELENIUM_KEYS[name]] : name);
      // A click where a person's would land: at the place asked, else
      // WebDriver's own click on the element; one inside a scrolled box,
      // which that refuses, at its middle.
      const click = async (selector, position) => {
        if (!position) {
          try {
            return await (await browser.findElement(By.css(selector))).click();
          } catch (error) {
            if (error.name !== 'ElementNotInteractableError') throw error;
          }
        }
        const r = await run(expression((s) => {
          const e = document.querySelector(s);
          e.scrollIntoView({ block: 'nearest' });
          const b = e.getBoundingClientRect();
          return { x: b.left, y: b.top, width: b.width, height: b.height };
        }, selector));
        const { x, y } = position ?? { x: r.width / 2, y: r.height / 2 };
        return browser.actions().move({ origin: Origin.VIEWPORT, x: Math.round(r.x + x), y: Math.round(r.y + y) }).click().perform();
      };
      return {
        goto: async (url) => {
          await browser.get(url);
          await run(waitExpression(() => document.body.classList.contains('ready'), undefined, 20000));
        },
        evaluate: (fn, arg) => run(expression(fn, arg)),
        waitFor: (fn, arg, timeout = 10000) => run(waitExpression(fn, arg, timeout)),
        click,
        async press(keys) {
          const parts = keys.split('+').map(keyOf);
          const key = parts.pop();
          let actions = browser.actions();
          for (const modifier of parts) actions = actions.keyDown(modifier);
          actions = actions.keyDown(key).keyUp(key);
          for (const modifier of parts.reverse()) actions = actions.keyUp(modifier);
          await actions.perform();
        },
        // A line break is the Enter key, as a person types it.
        type: (text) => browser.actions().sendKeys(...text.split('\n').flatMap((line, i) => (i ? [Key.ENTER, line] : [line]))).perform(),
        async download(selector) {
          const before = new Set(readdirSync(home));
          await click(selector);
          const file = await downloadedFile(home, before);
          // The MiniBrowser adds a bar for each download below the page,
          // which it cannot be told to close: the window grows by as much,
          // so that the page keeps its size.
          const shown = await browser.executeScript('return innerHeight');
          if (shown < height) {
            const rect = await browser.manage().window().getRect();
            await browser.manage().window().setRect({ width: rect.width, height: rect.height + height - shown });
          }
          return file;
        },
        async screenshot(path) {
          await run(expression(FRAMES));
          writeFileSync(path, Buffer.from(await browser.takeScreenshot(), 'base64'));
        },
        close: () => quit(browser),
      };
    },
    async close() {
      for (const browser of [...drivers.keys()]) await quit(browser);
      x.stop();
      rmSync(home, { recursive: true, force: true });
    },
  };
}

export function launch(name) {
  switch (name) {
    case 'chromium': return launchChromium();
    case 'firefox': return launchFirefox();
    case 'webkit': return launchWebKit();
    default: throw new Error(`no engine called ${name}`);
  }
}

// What the browser tests share: the built page served as a static site, and
// Debian's Chromium driven by playwright-core.
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

export async function serve() {
  const port = 8100 + Math.floor(Math.random() * 800);
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', join(root, 'build', 'web')], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    try {
      await fetch(url);
      return { url, close: () => server.kill() };
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  server.kill();
  throw new Error('the static server did not start');
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
  });
}

// A fresh page with its editor ready; `fragment` opens a share link, `init`
// runs in the page before its own scripts (to block its storage, say).
// `delayBank` holds the sound bank back that many milliseconds.
export async function openPage(browser, url, { fragment = '', storage = null, init = null, delayBank = 0 } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 800 } });
  if (delayBank > 0) {
    await context.route('**/gakufu.sf3', async (route) => {
      await new Promise((resolve) => setTimeout(resolve, delayBank));
      await route.continue();
    });
  }
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  if (storage !== null) await page.addInitScript((s) => localStorage.setItem('gakufu.score', s), storage);
  if (init !== null) await page.addInitScript(init);
  await page.goto(url + fragment);
  await page.waitForSelector('body.ready');
  return page;
}

// Runs the named tests in order and reports each (after `label`, the
// engine's name where several run); a test given a third element, why it
// cannot run here, is reported as skipped. A failure sets the exit status;
// the counts are returned.
export async function run(tests, label = '') {
  // ONLY=text runs just the tests whose names hold it.
  if (process.env.ONLY) tests = tests.filter(([name]) => name.includes(process.env.ONLY));
  let failed = 0;
  let skipped = 0;
  for (const [name, test, cannot] of tests) {
    if (cannot) {
      skipped += 1;
      console.log(`skip ${label}${name}: ${cannot}`);
      continue;
    }
    const started = Date.now();
    try {
      await test();
      console.log(`ok   ${label}${name} (${Date.now() - started} ms)`);
    } catch (error) {
      failed += 1;
      console.log(`FAIL ${label}${name}\n     ${error.stack ?? error}`);
    }
  }
  const passed = tests.length - failed - skipped;
  console.log(failed ? `${label}${failed} of ${tests.length} failed` : `${label}all ${passed} passed${skipped ? `, ${skipped} skipped` : ''}`);
  if (failed) process.exitCode = 1;
  return { passed, failed, skipped };
}

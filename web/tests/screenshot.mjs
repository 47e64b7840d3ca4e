// Takes the README's picture of the page with an example loaded:
// node web/tests/screenshot.mjs [file.png]
import { join } from 'node:path';
import { launch, openPage, root, serve } from './harness.mjs';

const file = process.argv[2] ?? join(root, 'docs', 'playground.png');
const server = await serve();
const browser = await launch();
try {
  const page = await openPage(browser, server.url);
  await page.evaluate(() => window.gakufu.soundBankReady);
  await page.waitForFunction(() => document.querySelectorAll('#tracks tbody tr').length > 0);
  await page.screenshot({ path: file });
  console.log(file);
} finally {
  await browser.close();
  server.close();
}

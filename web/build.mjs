// Assembles the page under build/web: the bundles of the page and of its
// worker, the WebAssembly core beside them, the synthesizer's worklet, the
// bundled examples and the licence notices. Run by tools/build-web.sh after
// the core's WebAssembly build.
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = dirname(fileURLToPath(import.meta.url));
const root = dirname(web);
const out = join(root, 'build', 'web');
const generated = join(root, 'build', 'web-gen');
mkdirSync(out, { recursive: true });
mkdirSync(generated, { recursive: true });

// The example scores, as the menu lists them (the program's own examples
// first, by name).
const examplesDir = join(root, 'examples');
const examples = readdirSync(examplesDir)
  .filter((name) => name.endsWith('楽譜.txt'))
  .sort((a, b) => (a === '春楽譜.txt' ? -1 : b === '春楽譜.txt' ? 1 : a.localeCompare(b, 'ja')))
  .map((name) => ({ name, text: readFileSync(join(examplesDir, name), 'utf8').replace(/^\uFEFF/, '') }));
writeFileSync(join(generated, 'examples.js'), `export default ${JSON.stringify(examples)};\n`);

const common = { bundle: true, format: 'esm', minify: true, sourcemap: true, target: 'chrome100', logLevel: 'warning' };
// The synthesizer's code is split off; the page loads it once it is up.
await build({ ...common, entryPoints: [join(web, 'src', 'main.js')], outdir: out, splitting: true, chunkNames: 'chunk-[hash]' });
await build({ ...common, entryPoints: [join(web, 'src', 'worker.js')], outfile: join(out, 'worker.js') });

const copies = [
  [join(root, 'build', 'wasm', 'web', 'gakufu.wasm'), 'gakufu.wasm'],
  [join(web, 'node_modules', 'spessasynth_lib', 'dist', 'spessasynth_processor.min.js'), 'spessasynth_processor.min.js'],
  [join(web, 'index.html'), 'index.html'],
  [join(web, 'page.css'), 'page.css'],
];
for (const [from, to] of copies) copyFileSync(from, join(out, to));

// The notices of everything the page carries: the sound bank and every
// package in the bundles (the build tools are not shipped).
const modules = join(web, 'node_modules');
const tools = new Set(['esbuild', 'playwright-core']);
const packages = readdirSync(modules)
  .flatMap((name) => (name.startsWith('@') ? readdirSync(join(modules, name)).map((p) => `${name}/${p}`) : [name]))
  .filter((name) => !name.startsWith('.') && !name.startsWith('@esbuild/') && !tools.has(name))
  .sort();
const notice = (title, file) => `==== ${title} ====\n\n${readFileSync(file, 'utf8').trim()}\n\n`;
const licenceOf = (name) => readdirSync(join(modules, name)).find((f) => /^licen[cs]e/i.test(f));
writeFileSync(join(out, 'licenses.txt'),
  notice('FluidR3 GM sound bank (Frank Wen), as gakufu.sf3', '/usr/share/doc/fluid-soundfont-gm/copyright') +
  packages.filter(licenceOf).map((name) => notice(name, join(modules, name, licenceOf(name)))).join(''));

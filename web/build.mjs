// Assembles the page under build/web: the bundles of the page and of its
// worker, the WebAssembly core beside them, the synthesizer's worklet, the
// bundled examples and the licence notices. Run by tools/build-web.sh after
// the core's WebAssembly build.
import { createHash } from 'node:crypto';
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CORE_MODULE, CORE_NAME, CORE_WASM, EXAMPLES_NAME } from './built-modules.mjs';

const web = dirname(fileURLToPath(import.meta.url));
const root = dirname(web);
const out = join(root, 'build', 'web');
mkdirSync(out, { recursive: true });

// The example scores, as the menu lists them (the program's own examples
// first, by name).
const examplesDir = join(root, 'examples');
const examples = readdirSync(examplesDir)
  .filter((name) => name.endsWith('楽譜.txt'))
  .sort((a, b) => (a === '春楽譜.txt' ? -1 : b === '春楽譜.txt' ? 1 : a.localeCompare(b, 'ja')))
  .map((name) => ({ name, text: readFileSync(join(examplesDir, name), 'utf8').replace(/^\uFEFF/, '') }));

// The sources name the core and the examples by bare names (built-modules.mjs):
// the core is the built module, the examples a module made here.
const buildTree = {
  name: 'gakufu-build-tree',
  setup(bundler) {
    bundler.onResolve({ filter: new RegExp(`^${CORE_NAME}$`) }, () => ({ path: CORE_MODULE }));
    bundler.onResolve({ filter: new RegExp(`^${EXAMPLES_NAME}$`) }, () => ({ path: EXAMPLES_NAME, namespace: 'gakufu-examples' }));
    bundler.onLoad({ filter: /.*/, namespace: 'gakufu-examples' }, () => ({
      contents: `export default ${JSON.stringify(examples)};\n`, loader: 'js',
    }));
  },
};

const common = { plugins: [buildTree], bundle: true, format: 'esm', minify: true, sourcemap: true, target: 'chrome100', logLevel: 'warning', metafile: true };
// The synthesizer's code is split off; the page loads it once it is up.
const bundles = [
  await build({ ...common, entryPoints: [join(web, 'src', 'main.js')], outdir: out, splitting: true, chunkNames: 'chunk-[hash]' }),
  await build({ ...common, entryPoints: [join(web, 'src', 'worker.js')], outfile: join(out, 'worker.js') }),
  await build({ ...common, entryPoints: [join(web, 'src', 'staff-worker.js')], outfile: join(out, 'staff-worker.js') }),
];

// The engraver goes as its own files, unchanged (LGPL: a user can put
// another build of it in their place); the staff's worker loads them.
const verovio = join(web, 'node_modules', 'verovio', 'dist');
mkdirSync(join(out, 'verovio'), { recursive: true });
for (const file of ['verovio.mjs', 'verovio-module.mjs'])
  copyFileSync(join(verovio, file), join(out, 'verovio', file));

const copies = [
  [CORE_WASM, 'gakufu.wasm'],
  [join(web, 'node_modules', 'spessasynth_lib', 'dist', 'spessasynth_processor.min.js'), 'spessasynth_processor.min.js'],
  [join(web, 'index.html'), 'index.html'],
  [join(web, 'page.css'), 'page.css'],
  [join(web, 'manifest.webmanifest'), 'manifest.webmanifest'],
  [join(root, 'data', 'icons', 'gakufu.svg'), 'icon.svg'],
];
for (const [from, to] of copies) copyFileSync(from, join(out, to));

// The operation guide, for the help's link: its lines about starting the
// program on one desktop or the other left out (the page needs neither).
const guide = readFileSync(join(root, 'data', 'QZ操作ガイド.txt'), 'utf8')
  .replace(/^#(windows|linux)\n[\s\S]*?^#end\n/gm, '');
writeFileSync(join(out, 'QZ操作ガイド.txt'), guide);

// The notices of everything the page carries: the sound bank and every
// package in the bundles (the build tools are not shipped).
const modules = join(web, 'node_modules');
const tools = new Set(['esbuild', 'playwright-core']);
// Packages that carry no licence file of their own, with the notice that
// stands for it.
const namedLicences = {
  verovio: 'Verovio (https://www.verovio.org, source https://github.com/rism-digital/verovio),\n' +
    'by Laurent Pugin and others, is free software under the GNU Lesser General\n' +
    'Public License, version 3 or later (https://www.gnu.org/licenses/lgpl-3.0.html).\n' +
    'It is shipped unchanged as verovio/verovio.mjs and verovio/verovio-module.mjs,\n' +
    'loaded at run time, and may be replaced by another build of the same version.',
};
const packages = readdirSync(modules)
  .flatMap((name) => (name.startsWith('@') ? readdirSync(join(modules, name)).map((p) => `${name}/${p}`) : [name]))
  .filter((name) => !name.startsWith('.') && !name.startsWith('@esbuild/') && !tools.has(name))
  .sort();
const notice = (title, file) => `==== ${title} ====\n\n${readFileSync(file, 'utf8').trim()}\n\n`;
const licenceOf = (name) => readdirSync(join(modules, name)).find((f) => /^licen[cs]e/i.test(f));
writeFileSync(join(out, 'licenses.txt'),
  notice('FluidR3 GM sound bank (Frank Wen), as gakufu.sf3', '/usr/share/doc/fluid-soundfont-gm/copyright') +
  packages.filter(licenceOf).map((name) => notice(name, join(modules, name, licenceOf(name)))).join('') +
  Object.entries(namedLicences).map(([name, text]) => `==== ${name} ====\n\n${text}\n\n`).join(''));

// The service worker, with the page's files of this build and a version
// that changes with any of them (a changed worker is what makes a browser
// take the new build). Chunks of earlier builds left in the folder and the
// source maps are not the page's.
const built = bundles.flatMap((result) => Object.keys(result.metafile.outputs))
  .map((file) => file.replace(/^.*build\/web\//, ''));
const listed = (dir, prefix = '') => readdirSync(join(out, dir), { withFileTypes: true }).flatMap((entry) =>
  entry.isDirectory() ? listed(join(dir, entry.name), `${prefix}${entry.name}/`) : [`${prefix}${entry.name}`]);
const files = listed('.')
  .filter((file) => !file.endsWith('.map') && file !== 'sw.js' && !file.endsWith('.part'))
  .filter((file) => !/^chunk-/.test(file) || built.includes(file))
  .sort();
const version = createHash('sha256');
for (const file of files) version.update(file).update(readFileSync(join(out, file)));
writeFileSync(join(out, 'sw.js'),
  `const VERSION = '${version.digest('hex').slice(0, 16)}';\n` +
  `const FILES = ${JSON.stringify(['./', ...files])};\n` +
  readFileSync(join(web, 'src', 'sw.js'), 'utf8'));
if (!existsSync(join(out, 'gakufu.sf3'))) console.warn('build.mjs: no sound bank yet in build/web: the service worker will not keep it');

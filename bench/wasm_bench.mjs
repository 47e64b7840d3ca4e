// The page's core (the WebAssembly build) timed in Node on a score file:
// the conversion the page runs as a person types (the MIDI file with the
// check's report), through the page's own core.js, fastest of RUNS runs.
//
//   node bench/wasm_bench.mjs SCORE.txt   (UTF-8; build/wasm built first)
import fs from 'node:fs';
import { register } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { CORE_MODULE } from '../web/built-modules.mjs';

// core.js names the core by its bare name, as the page's build maps it.
register('../web/node-hooks.mjs', import.meta.url);

// The module is built for the page's worker: it is given what it looks
// for there (a worker's globals, and its file through fetch).
globalThis.importScripts = () => {};
globalThis.self = { location: { href: new URL('.', pathToFileURL(CORE_MODULE)).href } };
globalThis.fetch = async (url) =>
  new Response(fs.readFileSync(fileURLToPath(url)), { headers: { 'content-type': 'application/wasm' } });

const { loadCore, convertText } = await import('../web/src/core.js');
const { PAGE_EXPANSION_BUDGET, PAGE_MAX_OUTPUT_BYTES } = await import('../web/src/converter.js');

const text = fs.readFileSync(process.argv[2], 'utf8');
const runs = Number(process.env.RUNS ?? 5);
await loadCore();
let best = Infinity;
let result = null;
for (let i = 0; i < runs; ++i) {
  const start = performance.now();
  result = convertText(text, {
    rewrite: true, expansionBudget: PAGE_EXPANSION_BUDGET, maxOutputBytes: PAGE_MAX_OUTPUT_BYTES,
  });
  best = Math.min(best, performance.now() - start);
}
console.log(`${best.toFixed(1)} ms, ${(result.midi.length / 1e6).toFixed(2)} MB of MIDI, ` +
  `module memory ${(result.memoryBytes / 2 ** 20).toFixed(0)} MB`);

// The modules the build makes for the page's sources, and the bare names
// the sources import them by: the sources never name the build tree. The
// page's build (build.mjs) and Node (node-hooks.mjs) map the names here.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = dirname(dirname(fileURLToPath(import.meta.url)));

// The core as the wasm preset builds it: an ES module, its .wasm beside it.
export const CORE_NAME = 'gakufu-core';
export const CORE_MODULE = join(root, 'build', 'wasm', 'web', 'gakufu.mjs');
export const CORE_WASM = join(root, 'build', 'wasm', 'web', 'gakufu.wasm');

// The example scores, made into a module by the page's build.
export const EXAMPLES_NAME = 'gakufu-examples';

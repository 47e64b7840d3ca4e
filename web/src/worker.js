// The conversion worker: the page never waits on the core, so typing never
// stutters however long a score takes.
import { convertText, loadCore } from './core.js';
import { decodeScoreBytes } from './decode.js';

// Loaded as soon as the worker starts, before the first request.
const coreReady = loadCore();

self.onmessage = async ({ data }) => {
  const { id, text, bytes, rewrite, expansionBudget, maxOutputBytes } = data;
  try {
    await coreReady;
    const started = performance.now();
    const source = bytes ? decodeScoreBytes(bytes) : text;
    const result = convertText(source, { rewrite, expansionBudget, maxOutputBytes });
    result.milliseconds = performance.now() - started;
    if (bytes) result.text = source;
    self.postMessage({ id, result }, [result.midi.buffer, result.notes]);
  } catch (error) {
    // Out of memory, most likely: the page starts a fresh worker.
    self.postMessage({ id, error: String(error) });
  }
};

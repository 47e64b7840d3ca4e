// The conversion worker: the page never waits on the core, so typing never
// stutters however long a score takes.
import { convertText, decodeBytes, loadCore, notationWords, outputNameFor, partAt } from './core.js';

// Loaded as soon as the worker starts, before the first request.
const coreReady = loadCore();

self.onmessage = async ({ data }) => {
  const { id, text, bytes, rewrite, expansionBudget, maxOutputBytes, startAt, scoreName, sheetName, sheet, title, words, allFindings, partAt: place } = data;
  try {
    await coreReady;
    if (words) {
      self.postMessage({ id, result: notationWords() });
      return;
    }
    if (place) {
      self.postMessage({ id, result: { part: partAt(text, place) } });
      return;
    }
    if (scoreName !== undefined) {
      self.postMessage({ id, result: { outputName: outputNameFor(scoreName, sheetName) } });
      return;
    }
    const started = performance.now();
    const decoded = bytes ? decodeBytes(bytes) : null;
    const source = decoded ? decoded.text : text;
    const result = convertText(source, { rewrite, expansionBudget, maxOutputBytes, startAt, sheet, scoreName: title, allFindings });
    result.milliseconds = performance.now() - started;
    if (decoded) Object.assign(result, decoded);
    self.postMessage({ id, result }, [result.midi.buffer, result.notes]);
  } catch (error) {
    // Out of memory, most likely: the page starts a fresh worker.
    self.postMessage({ id, error: String(error) });
  }
};

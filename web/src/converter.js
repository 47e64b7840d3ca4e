// The page's side of the conversion worker: requests in order, the
// preview of the text being typed only in its latest version, and a fresh
// worker after a conversion that grew the module's memory or ran too long
// (WebAssembly memory never shrinks).
import { Notes } from './smf.js';

// The phrase recalls of a short score can grow it by millions of
// characters; the page allows a sixteenth of the program's growth and of
// its largest file. Ordinary scores never come near either, and their
// bytes are the program's.
export const PAGE_EXPANSION_BUDGET = 2 << 20;  // characters
export const PAGE_MAX_OUTPUT_BYTES = 16 << 20;
const MEMORY_TO_RESTART = 128 << 20;
const PREVIEW_PATIENCE_MS = 3000;

export class Converter {
  constructor(workerUrl) {
    this.workerUrl = workerUrl;
    this.queue = [];
    this.busy = null;
    this.nextId = 1;
    this.start();
  }

  start() {
    this.worker = new Worker(this.workerUrl, { type: 'module' });
    this.worker.onmessage = ({ data }) => this.finish(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.finish({ id: this.busy?.id, error: String(event.message) });
    };
  }

  restart() {
    this.worker.terminate();
    this.start();
  }

  // { text } or { bytes }, with { rewrite } and, to play from a place of
  // the text, { startAt: { line, column } }. A preview replaces any
  // preview still waiting, and lets a slow one be stopped. The findings
  // come as the page lists them, or with { allFindings } every one, as the
  // program reports them.
  convert(input, { rewrite = true, preview = false, startAt = null, sheet = false, title = '', allFindings = false } = {}) {
    return new Promise((resolve, reject) => {
      const request = { id: this.nextId++, input, rewrite, preview, startAt, sheet, title, allFindings, resolve, reject };
      // A question from the completion is answered before a preview that
      // waits: it takes a moment, and a person is waiting for its list.
      if (input.partAt) {
        const waiting = this.queue.findIndex((r) => r.preview);
        this.queue.splice(waiting < 0 ? this.queue.length : waiting, 0, request);
        this.pump();
        return;
      }
      if (preview) {
        const waiting = this.queue.findIndex((r) => r.preview);
        if (waiting >= 0) this.queue.splice(waiting, 1)[0].resolve(null);
        if (this.busy?.preview && performance.now() - this.busy.started > PREVIEW_PATIENCE_MS) {
          const stale = this.busy;
          this.busy = null;
          this.restart();
          stale.resolve(null);
        }
      }
      this.queue.push(request);
      this.pump();
    });
  }

  pump() {
    if (this.busy || this.queue.length === 0) return;
    const request = this.queue.shift();
    request.started = performance.now();
    this.busy = request;
    const message = {
      id: request.id, rewrite: request.rewrite, expansionBudget: PAGE_EXPANSION_BUDGET, maxOutputBytes: PAGE_MAX_OUTPUT_BYTES,
      startAt: request.startAt, sheet: request.sheet, title: request.title, allFindings: request.allFindings,
    };
    if (request.input.words) message.words = true;
    else if (request.input.partAt) {
      message.partAt = request.input.partAt;
      message.text = request.input.text;
    }
    else if (request.input.bytes) message.bytes = request.input.bytes;
    else if (request.input.scoreName !== undefined) {
      message.scoreName = request.input.scoreName;
      message.sheetName = request.input.sheetName;
    }
    else message.text = request.input.text;
    this.worker.postMessage(message);
  }

  // The notation's names and command words, from the core's tables.
  async words() {
    return this.convert({ words: true });
  }

  // The part that text typed at the end of `textBefore` (the text before
  // the caret, whose end is at `at`) would go to, as the core reads the
  // score: { part, rhythm } or null (see core.js).
  async partAt(textBefore, at) {
    return (await this.convert({ partAt: at, text: textBefore })).part;
  }

  // The MIDI file's name for a score's name, by the program's own rule.
  async outputName(scoreName, sheetName = false) {
    return (await this.convert({ scoreName, sheetName })).outputName;
  }

  finish({ id, result, error }) {
    const request = this.busy;
    if (!request || request.id !== id) return;
    this.busy = null;
    if (error || result.memoryBytes > MEMORY_TO_RESTART) this.restart();
    if (error) {
      request.reject(new Error(error));
    } else {
      result.notes = new Notes(result.notes);
      request.resolve(result);
    }
    this.pump();
  }
}

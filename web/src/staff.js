// The 五線譜 view: the score engraved as sheet music beside the roll, kept
// up with the text, the note under the caret and the notes playing marked,
// and a click on a note taking the caret to its text.
export class Staff {
  constructor(container, workerUrl) {
    this.container = container;
    this.workerUrl = workerUrl;
    this.worker = null;
    this.nextId = 1;
    this.waiting = new Map();
    this.notes = [];         // { element, line, column, endLine, endColumn }
    this.timed = [];         // { element, on, off } in ms, by onset
    this.marked = new Set();
    this.onNoteClick = null; // ({ line, column }) => void
    this.milliseconds = 0;
    this.shownXml = null;
    this.engraving = null;
    this.pendingXml = null;
    this.onShown = null;
    // A click on a note, or near one (a note head is small on a phone),
    // takes the caret to its text.
    container.addEventListener('click', (event) => {
      const element = event.target.closest?.('g.note');
      const note = (element && this.notes.find((n) => n.element === element)) ?? this.nearest(event.clientX, event.clientY);
      if (note && this.onNoteClick) this.onNoteClick({ line: note.line, column: note.column });
    });
  }

  // Starts the engraver (and its download) on first use.
  request(message) {
    if (!this.worker) {
      this.worker = new Worker(this.workerUrl, { type: 'module' });
      this.worker.onmessage = ({ data }) => {
        const done = this.waiting.get(data.id);
        this.waiting.delete(data.id);
        if (done) done(data);
      };
    }
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.worker.postMessage({ ...message, id });
    });
  }

  // Engraves `xml`. While one is being engraved, only the latest of the
  // texts typed meanwhile waits its turn.
  async show(xml) {
    if (xml === this.shownXml) return;
    if (this.engraving) {
      this.pendingXml = xml;
      return this.engraving;
    }
    this.engraving = this.engrave(xml);
    await this.engraving;
    this.engraving = null;
    const pending = this.pendingXml;
    this.pendingXml = null;
    if (pending) await this.show(pending);
  }

  async engrave(xml) {
    const reply = await this.request({ xml, width: this.container.clientWidth || 600 });
    if (reply.error) {
      this.container.textContent = '五線譜を描けませんでした。';
      console.error('staff:', reply.error);
      return;
    }
    this.shownXml = xml;
    this.milliseconds = reply.milliseconds;
    this.container.innerHTML = reply.pages.join('');
    this.index();
    this.onShown?.();
  }

  // When each note of the staff shown sounds, from its tempo marks (the
  // moments of the MIDI file), asked once before playing.
  async time() {
    const engraved = this.shownXml;
    if (!engraved) return;
    await this.engraving;
    const { notes } = await this.request({ times: true });
    if (engraved !== this.shownXml) return;
    const byId = new Map(this.notes.map((n) => [n.element.id, n]));
    this.timed = notes.filter((t) => byId.has(t.id)).map((t) => ({ element: byId.get(t.id).element, on: t.on, off: t.off }));
    this.timed.sort((a, b) => a.on - b.on);
  }

  // Each note's text, from its id ("n" LINE _ COLUMN _ END-LINE _
  // END-COLUMN _ serial), and its time.
  index() {
    this.notes = [];
    for (const element of this.container.querySelectorAll('g.note')) {
      const match = /^n(\d+)_(\d+)_(\d+)_(\d+)_\d+$/.exec(element.id);
      if (!match) continue;
      const [line, column, endLine, endColumn] = match.slice(1).map(Number);
      if (line === 0) continue;
      const note = { element, line, column, endLine, endColumn };
      this.notes.push(note);
    }
    this.timed = [];
    this.marked.clear();
  }

  // The note whose head is nearest to a point of the screen, within a
  // finger's width.
  nearest(x, y) {
    const reach = 24;
    let best = null;
    let bestDistance = reach * reach;
    for (const note of this.notes) {
      const box = (note.element.querySelector('.notehead') ?? note.element).getBoundingClientRect();
      const dx = Math.max(box.left - x, 0, x - box.right);
      const dy = Math.max(box.top - y, 0, y - box.bottom);
      const distance = dx * dx + dy * dy;
      if (distance < bestDistance) {
        best = note;
        bestDistance = distance;
      }
    }
    return best;
  }

  // Marks the notes whose text holds the place { line, column }.
  markCaret(at) {
    for (const element of this.container.querySelectorAll('g.note.at-caret')) element.classList.remove('at-caret');
    if (!at) return;
    const before = (l, c, l2, c2) => l < l2 || (l === l2 && c < c2);
    let first = null;
    for (const note of this.notes) {
      const inside = !before(at.line, at.column, note.line, note.column) && before(at.line, at.column, note.endLine, note.endColumn);
      if (!inside) continue;
      note.element.classList.add('at-caret');
      first ??= note.element;
    }
    first?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }

  // Marks the notes sounding `ms` into the whole score: those begun in the
  // last minute (no written note lasts longer) and not yet ended.
  markPlaying(ms) {
    const now = new Set();
    let high = this.timed.length;
    for (let low = 0; low < high;) {
      const middle = (low + high) >> 1;
      if (this.timed[middle].on <= ms) low = middle + 1;
      else high = middle;
    }
    for (let i = high - 1; i >= 0 && this.timed[i].on > ms - 60000; --i)
      if (ms < this.timed[i].off) now.add(this.timed[i].element);
    for (const element of this.marked) if (!now.has(element)) element.classList.remove('playing');
    for (const element of now) if (!this.marked.has(element)) element.classList.add('playing');
    this.marked = now;
    const first = now.values().next().value;
    if (first) first.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }

  clearPlaying() {
    for (const element of this.marked) element.classList.remove('playing');
    this.marked.clear();
  }

  // When the note with its text at { line, column } begins, in ms.
  onsetOf(at) {
    const note = this.notes.find((n) => n.line === at.line && n.column === at.column);
    const timed = note && this.timed.find((t) => t.element === note.element);
    return timed ? timed.on : null;
  }

  // The staff on A4 pages, for printing.
  async printPages(xml) {
    const reply = await this.request({ xml, print: true });
    return reply.error ? [] : reply.pages;
  }
}

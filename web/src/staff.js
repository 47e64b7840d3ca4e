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
    this.shownXml = null;    // the text whose engraving is on screen
    this.shownId = 0;
    this.requestedXml = null;
    this.engraving = null;   // settles once the newest text is engraved
    this.engraved = new Set(); // ids of the engravings asked for
    this.sent = new Map();   // their texts, by id
    this.caret = null;       // () => { line, column }, the system drawn first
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
  start() {
    if (this.worker) return;
    this.worker = new Worker(this.workerUrl, { type: 'module' });
    this.worker.onmessage = ({ data }) => {
      if (this.engraved.has(data.id)) {
        if (data.superseded) this.finish(data.id, data);
        else this.place(data);
        return;
      }
      const done = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      if (done) done(data);
    };
  }

  request(message) {
    this.start();
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.worker.postMessage({ ...message, id });
    });
  }

  // Engraves `xml`, one system a picture: those in view come first, the
  // rest after. Every text typed is sent at once; the engraver drops what
  // a newer text makes stale, so the staff never waits for an old one.
  show(xml) {
    if (xml === this.requestedXml) return this.engraving;
    this.requestedXml = xml;
    this.start();
    const id = this.nextId++;
    this.engraved.add(id);
    this.engraving = new Promise((resolve) => this.waiting.set(id, resolve));
    this.worker.postMessage({ id, xml, width: this.container.clientWidth || 600, caret: this.caret?.() ?? null, visible: this.inView() });
    this.sent.set(id, xml);
    // For the page's timings: a text handed to the engraver, its systems in
    // view on screen, and all of them.
    performance.mark('gakufu-staff-asked', { detail: id });
    return this.engraving;
  }

  // The systems on screen, as [first, last], counted from 1.
  inView() {
    const systems = this.container.querySelectorAll(':scope > .staff-page');
    if (systems.length === 0) return [1, 2];
    const view = this.container.getBoundingClientRect();
    let first = 0;
    let last = 0;
    systems.forEach((system, i) => {
      const box = system.getBoundingClientRect();
      if (box.bottom > view.top && box.top < view.bottom) {
        first ||= i + 1;
        last = i + 1;
      }
    });
    return first ? [first, last] : [1, 2];
  }

  // A part of an engraving: the systems it brings take their places; the
  // ones not yet come keep the older picture, marked stale, until theirs
  // arrives (so that the view does not jump while the rest is drawn). The
  // first part may be a preview of the systems in view (engraved from
  // their measures alone); the whole score's layout, which follows, says
  // how many systems there are.
  place(data) {
    if (data.id < this.shownId) return;
    if (data.error) {
      this.container.textContent = '五線譜を描けませんでした。';
      console.error('staff:', data.error);
      this.finish(data.id, data);
      return;
    }
    const fresh = data.id > this.shownId;
    if (fresh) {
      this.shownId = data.id;
      this.shownXml = this.sent.get(data.id);
      this.milliseconds = data.milliseconds;
      for (const [id] of this.sent) if (id < data.id) this.finish(id, { superseded: true });
      this.container.querySelector('.staff-loading')?.remove();
    }
    const pages = this.container.querySelectorAll(':scope > .staff-page');
    if (fresh || data.count !== undefined) for (const page of pages) page.classList.add('stale');
    const reached = Math.max(...data.pages.map(([page]) => page));
    const count = data.count ?? (data.ends ? reached : Math.max(pages.length, reached));
    for (const page of [...pages].slice(count)) page.remove();
    for (let i = pages.length; i < count; ++i) {
      const page = document.createElement('div');
      page.className = 'staff-page stale';
      this.container.append(page);
    }
    const now = this.container.querySelectorAll(':scope > .staff-page');
    for (const [page, svg] of data.pages) {
      now[page - 1].innerHTML = svg;
      now[page - 1].classList.remove('stale');
    }
    this.index();
    if (fresh || data.done) this.onShown?.();
    if (fresh) performance.mark('gakufu-staff-shown', { detail: { id: data.id, worker: data.milliseconds } });
    if (data.done) {
      performance.mark('gakufu-staff-done', { detail: data.id });
      this.finish(data.id, data);
    }
  }

  finish(id, data) {
    this.sent.delete(id);
    this.engraved.delete(id);
    const done = this.waiting.get(id);
    this.waiting.delete(id);
    done?.(data);
  }

  // When each note of the staff shown sounds, from its tempo marks (the
  // moments of the MIDI file), asked once before playing.
  async time() {
    // The engraver lays out the whole score now rather than after a pause
    // in the typing.
    this.worker?.postMessage({ hurry: true });
    await this.engraving;
    const engraved = this.shownXml;
    if (!engraved) return;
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
    for (const element of this.container.querySelectorAll(':scope > .staff-page:not(.stale) g.note')) {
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

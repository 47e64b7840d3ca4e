// The piano roll: every note of every track on one canvas, one colour per
// part, and the playing position as a line on a second canvas above it.
import { tempoMap } from './smf.js';

const MIN_KEYS = 24;

export function partColour(part) {
  // Sixteen hues spread so that neighbouring parts differ clearly.
  const hue = ((part - 1) * 137.5) % 360;
  return `hsl(${hue} 70% 48%)`;
}

export class PianoRoll {
  constructor(notesCanvas, cursorCanvas) {
    this.canvas = notesCanvas;
    this.cursor = cursorCanvas;
    this.notes = [];
    this.seconds = () => 0;
    this.onNoteClick = () => {};
    this.canvas.addEventListener('click', (event) => this.click(event));
    new ResizeObserver(() => this.draw()).observe(this.canvas);
  }

  show({ notes, tempos, division }) {
    this.seconds = tempoMap(tempos, division);
    this.notes = notes.map((note) => ({
      note,
      start: this.seconds(note.start_tick),
      end: this.seconds(note.start_tick + note.length_ticks),
    }));
    this.canvas.dataset.notes = String(notes.length);
    this.duration = Math.max(1, ...this.notes.map((n) => n.end));
    let low = Math.min(...notes.map((n) => n.key));
    let high = Math.max(...notes.map((n) => n.key));
    if (!Number.isFinite(low)) [low, high] = [60, 72];
    const spare = Math.max(0, MIN_KEYS - (high - low + 1));
    this.low = low - Math.floor(spare / 2) - 1;
    this.high = high + Math.ceil(spare / 2) + 1;
    this.draw();
  }

  layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    for (const canvas of [this.canvas, this.cursor]) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      canvas.getContext('2d').setTransform(ratio, 0, 0, ratio, 0, 0);
    }
    this.width = width;
    this.height = height;
    this.rowHeight = height / (this.high - this.low + 1);
  }

  x(seconds) {
    return (seconds / this.duration) * this.width;
  }

  y(key) {
    return (this.high - key) * this.rowHeight;
  }

  draw() {
    if (this.low === undefined) return;
    this.layout();
    const g = this.canvas.getContext('2d');
    g.clearRect(0, 0, this.width, this.height);
    // A darker band for each C, so the octaves can be told apart.
    g.fillStyle = '#eef0f4';
    for (let key = this.low; key <= this.high; ++key) {
      if ([1, 3, 6, 8, 10].includes(key % 12)) g.fillRect(0, this.y(key), this.width, this.rowHeight);
    }
    g.fillStyle = '#c8ccd6';
    for (let key = this.low; key <= this.high; ++key) {
      if (key % 12 === 0) g.fillRect(0, this.y(key) + this.rowHeight - 1, this.width, 1);
    }
    for (const { note, start, end } of this.notes) {
      g.fillStyle = partColour(note.part);
      const w = Math.max(2, this.x(end) - this.x(start) - 1);
      g.fillRect(this.x(start), this.y(note.key) + 0.5, w, Math.max(2, this.rowHeight - 1));
    }
    this.drawCursor(this.cursorTime);
  }

  drawCursor(seconds) {
    this.cursorTime = seconds;
    const g = this.cursor.getContext('2d');
    g.clearRect(0, 0, this.width, this.height);
    if (seconds === undefined) return;
    g.fillStyle = '#d11';
    g.fillRect(this.x(seconds) - 1, 0, 2, this.height);
  }

  noteAt(offsetX, offsetY) {
    const key = this.high - Math.floor(offsetY / this.rowHeight);
    const seconds = (offsetX / this.width) * this.duration;
    const slack = (3 / this.width) * this.duration;
    return this.notes.find((n) => n.note.key === key && n.start - slack <= seconds && seconds <= n.end + slack)?.note;
  }

  click(event) {
    const note = this.noteAt(event.offsetX, event.offsetY);
    if (note) this.onNoteClick(note);
  }
}

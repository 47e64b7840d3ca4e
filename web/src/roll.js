// The piano roll: every note of every track on one canvas, one colour per
// part, and the playing position as a line on a second canvas above it.
import { Notes, tempoMap } from './smf.js';

const MIN_KEYS = 24;

// Sixteen colours that tell the parts apart, the drums of part 10 in grey.
const PART_COLOURS = [
  '#d62728', '#1f77b4', '#2ca02c', '#ff7f0e', '#9467bd', '#8c564b', '#e377c2', '#17becf',
  '#bcbd22', '#555555', '#7b9fd4', '#5fbf5f', '#e8a04f', '#b39bd1', '#f08cbf', '#5fc8d6',
];

export function partColour(part) {
  return PART_COLOURS[(part - 1) & 15];
}

export class PianoRoll {
  constructor(notesCanvas, cursorCanvas) {
    this.canvas = notesCanvas;
    this.cursor = cursorCanvas;
    this.notes = new Notes();
    this.seconds = () => 0;
    this.onNoteClick = () => {};
    this.canvas.addEventListener('click', (event) => this.click(event));
    new ResizeObserver(() => this.draw()).observe(this.canvas);
  }

  // notes as smf.js reads them; starts and ends are kept in seconds for the
  // player's cursor and the text it marks.
  show({ notes, tempos, division }) {
    this.seconds = tempoMap(tempos, division);
    this.notes = notes;
    const { count } = notes;
    this.starts = new Float64Array(count);
    this.ends = new Float64Array(count);
    this.duration = 1;
    let low = 127;
    let high = 0;
    for (let i = 0; i < count; ++i) {
      const start = notes.start(i);
      this.starts[i] = this.seconds(start);
      this.ends[i] = this.seconds(start + notes.length(i));
      this.duration = Math.max(this.duration, this.ends[i]);
      low = Math.min(low, notes.key(i));
      high = Math.max(high, notes.key(i));
    }
    this.canvas.dataset.notes = String(count);
    if (count === 0) [low, high] = [60, 72];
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
    // The page's colours (light or dark), from its style sheet.
    const style = getComputedStyle(this.canvas);
    const colour = (name, fallback) => style.getPropertyValue(name).trim() || fallback;
    // A band for each black key and a line under each C, so the octaves
    // can be told apart.
    g.fillStyle = colour('--roll-band', '#eef0f4');
    for (let key = this.low; key <= this.high; ++key) {
      if ([1, 3, 6, 8, 10].includes(key % 12)) g.fillRect(0, this.y(key), this.width, this.rowHeight);
    }
    g.fillStyle = colour('--roll-line', '#c8ccd6');
    for (let key = this.low; key <= this.high; ++key) {
      if (key % 12 === 0) g.fillRect(0, this.y(key) + this.rowHeight - 1, this.width, 1);
    }
    const h = Math.max(2, this.rowHeight - 1);
    for (let i = 0; i < this.starts.length; ++i) {
      g.fillStyle = partColour(this.notes.part(i));
      const x = this.x(this.starts[i]);
      g.fillRect(x, this.y(this.notes.key(i)) + 0.5, Math.max(2, this.x(this.ends[i]) - x - 1), h);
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
    for (let i = 0; i < this.starts.length; ++i) {
      if (this.notes.key(i) === key && this.starts[i] - slack <= seconds && seconds <= this.ends[i] + slack) {
        return this.notes.at(i);
      }
    }
    return null;
  }

  click(event) {
    const note = this.noteAt(event.offsetX, event.offsetY);
    if (note) this.onNoteClick(note);
  }
}

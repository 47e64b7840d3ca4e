// The piano roll: every note of every part against a keyboard with its
// note names, in bars and beats, zoomed and scrolled by the user and
// turning its pages by itself while the music plays; the drums in lanes
// of their own, by the names they are written with.
import { pitchName } from './completion.js';
import { isDrumChannel, tempoMap } from './smf.js';

const MIN_KEYS = 24;
// The MIDI file writes no time signature, so every player reads it in 4/4:
// the roll counts its bars the same way.
const BEATS_PER_BAR = 4;
// Widths of a beat, in pixels: the most one can zoom in to, the fewest and
// most the roll opens at (a short score is not stretched, a long one
// scrolls rather than shrink past reading), and the steps of the buttons.
const MAX_BEAT = 240;
const AUTO_MIN_BEAT = 10;
const AUTO_MAX_BEAT = 80;
const ZOOM_STEP = 1.5;
// A drum lane is never thinner than this, so that its name can be read.
const MIN_LANE = 12;
// Room before the first bar and after the last, so that a note there and
// its ring are not cut by the edge.
const PAD = 6;
// While playing, the page turns when the cursor passes this share of the
// view, and the cursor starts the new page this far in.
const TURN_AT = 0.9;
const TURN_TO = 0.1;
// A scroll by hand holds the page still for this long while playing.
const HANDS_OFF_MS = 3000;

// Sixteen colours told apart at a glance, on the light page and the dark
// one alike (no two closer than 19 in CIEDE2000); part 10, the drums by
// default, in grey.
const PART_COLOURS = [
  '#d62728', '#1f77b4', '#2ca02c', '#ff9900', '#b400ff', '#00c3c3', '#ff87d2', '#876900',
  '#c3c300', '#8c8c8c', '#0f7869', '#965a78', '#ff9687', '#9696ff', '#00b4ff', '#ff0f78',
];

export function partColour(part) {
  return PART_COLOURS[(part - 1) & 15];
}

const KANA = ['ド', '', 'レ', '', 'ミ', 'ファ', '', 'ソ', '', 'ラ', '', 'シ'];
const isBlack = (key) => [1, 3, 6, 8, 10].includes(key % 12);
const octaveOf = (key) => Math.floor(key / 12) - 1;

// The score's bars, to the end of its last note (a track's length holds a
// little silence after the music), at least one.
export function barsOf({ notes, division }) {
  let last = 0;
  for (let i = 0; i < notes.count; ++i) last = Math.max(last, notes.start(i) + notes.length(i));
  return Math.max(1, Math.ceil(last / (BEATS_PER_BAR * division) - 1e-9));
}

export class PianoRoll {
  // `view` holds the roll's parts (see index.html): its buttons, the time
  // axis, the keyboard, the scroller and the two canvases.
  constructor(view) {
    const part = (selector) => view.querySelector(selector);
    this.canvas = part('#roll');
    this.cursor = part('#roll-cursor');
    this.scroller = part('.roll-scroll');
    this.widthBox = part('.roll-width');
    this.axis = part('.roll-axis');
    this.keys = part('.roll-keys');
    this.range = part('.roll-range');
    this.noteLine = part('.roll-note');
    this.notes = null;
    this.starts = new Float64Array(0);
    this.ends = new Float64Array(0);
    this.drumNames = new Map();
    // How wide a beat is: 'auto' (the whole score if it reads, else as
    // wide as reads), 'whole' (always the whole score), or the user's own.
    this.zoom = 'auto';
    this.selected = null;  // { part, key, start } of the clicked note
    this.ownScroll = 0;
    this.handScrolledAt = -Infinity;
    this.onNoteClick = () => {};
    this.canvas.addEventListener('click', (event) => this.click(event));
    this.scroller.addEventListener('scroll', () => this.scrolled());
    this.scroller.addEventListener('wheel', (event) => this.wheel(event), { passive: false });
    this.scroller.addEventListener('keydown', (event) => this.key(event));
    part('.roll-zoom-in').addEventListener('click', () => this.zoomBy(ZOOM_STEP));
    part('.roll-zoom-out').addEventListener('click', () => this.zoomBy(1 / ZOOM_STEP));
    part('.roll-fit').addEventListener('click', () => this.fit());
    new ResizeObserver(() => this.draw()).observe(this.scroller);
  }

  // The drum names the notation writes, by key, from the core's table;
  // the first of a key's names is its lane's.
  setDrumNames(drums) {
    this.drumNames = new Map();
    for (const { name, key } of drums) if (!this.drumNames.has(key)) this.drumNames.set(key, name);
    this.draw();
  }

  // A conversion's result: its notes (smf.js's Notes), tracks, tempo
  // events and division. The starts and ends in seconds are for the
  // player's cursor and the text it marks.
  show({ notes, tracks, tempos, division }) {
    const map = tempoMap(tempos, division);
    this.seconds = map.secondsAt;
    this.ticksAt = map.tickAt;
    this.division = division;
    this.notes = notes;
    const drumParts = new Set(tracks.filter((t) => isDrumChannel(t.channel)).map((t) => t.part));
    const { count } = notes;
    this.starts = new Float64Array(count);
    this.ends = new Float64Array(count);
    this.drum = new Uint8Array(count);
    let low = 127;
    let high = 0;
    const drumKeys = new Set();
    // Runs of notes in order of their start (each track's are), so that
    // the notes in view are found without going through them all.
    this.runs = [];
    let run = null;
    for (let i = 0; i < count; ++i) {
      const start = notes.start(i);
      const length = notes.length(i);
      const key = notes.key(i);
      this.starts[i] = this.seconds(start);
      this.ends[i] = this.seconds(start + length);
      if (drumParts.has(notes.part(i))) {
        this.drum[i] = 1;
        drumKeys.add(key);
      } else {
        low = Math.min(low, key);
        high = Math.max(high, key);
      }
      if (!run || notes.track(i) !== notes.track(i - 1) || start < notes.start(i - 1)) {
        run = { from: i, to: i, longest: 0 };
        this.runs.push(run);
      }
      run.to = i + 1;
      run.longest = Math.max(run.longest, length);
    }
    this.canvas.dataset.notes = String(count);
    this.barTicks = BEATS_PER_BAR * division;
    this.bars = barsOf({ notes, division });
    this.lanes = [...drumKeys].sort((a, b) => b - a);
    this.laneOf = new Map(this.lanes.map((key, lane) => [key, lane]));
    if (high < low) {
      // No pitched notes: the drums alone, or a stretch round middle C for
      // an empty score.
      [low, high] = this.lanes.length ? [0, -1] : [60, 71];
    }
    if (high >= low) {
      const spare = Math.max(0, MIN_KEYS - (high - low + 1));
      low = Math.max(0, low - Math.floor(spare / 2) - 1);
      high = Math.min(127, high + Math.ceil(spare / 2) + 1);
    }
    this.low = low;
    this.high = high;
    this.reselect();
    this.draw();
  }

  // Another score: its own view, from its start, nothing marked.
  forget() {
    this.zoom = 'auto';
    this.selected = null;
    this.noteLine.textContent = '';
    this.ownScroll = 0;
    this.scroller.scrollLeft = 0;
  }

  // The clicked note again in a new result, if it is still there.
  reselect() {
    if (!this.selected) return;
    const { part, key, start } = this.selected;
    this.selected.index = -1;
    for (let i = 0; i < this.notes.count; ++i) {
      if (this.notes.part(i) === part && this.notes.key(i) === key && this.notes.start(i) === start) {
        this.selected.index = i;
        return;
      }
    }
    this.selected = null;
    this.noteLine.textContent = '';
  }

  // --- scale and place

  beatWidth() {
    const beats = this.bars * BEATS_PER_BAR;
    const whole = (this.width - 2 * PAD) / beats;
    if (this.zoom === 'whole') return whole;
    if (this.zoom === 'auto') return Math.min(AUTO_MAX_BEAT, Math.max(AUTO_MIN_BEAT, whole));
    return Math.min(MAX_BEAT, Math.max(whole, this.zoom));
  }

  x(tick) {
    return (tick / this.division) * this.beat - this.scroll;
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
    this.beat = this.beatWidth();
    this.contentWidth = Math.max(width, Math.ceil(this.bars * BEATS_PER_BAR * this.beat) + 2 * PAD);
    this.widthBox.style.width = `${this.contentWidth}px`;
    // Where the view starts, in pixels from the first bar.
    this.scroll = this.scroller.scrollLeft - PAD;
    // The pitched rows share what the drum lanes leave.
    const rows = this.high - this.low + 1;
    const lanes = this.lanes.length;
    let row = height / Math.max(1, rows + lanes);
    let lane = row;
    if (lanes > 0 && rows === 0) {
      lane = Math.min(32, height / lanes);
    } else if (lanes > 0 && row < MIN_LANE) {
      lane = Math.min(MIN_LANE, (height * 0.45) / lanes);
      row = (height - lane * lanes) / rows;
    }
    this.rowHeight = row;
    this.laneHeight = lane;
    this.drumTop = rows * row;
  }

  y(key) {
    return (this.high - key) * this.rowHeight;
  }

  // The top of a note's row or lane, and its height.
  rowOf(i) {
    if (this.drum[i]) return [this.drumTop + this.laneOf.get(this.notes.key(i)) * this.laneHeight, this.laneHeight];
    return [this.y(this.notes.key(i)), this.rowHeight];
  }

  // Each note whose time meets [fromTick, toTick), in a run's order.
  *notesBetween(fromTick, toTick) {
    const notes = this.notes;
    for (const { from, to, longest } of this.runs) {
      // The first note that starts late enough to still sound at fromTick.
      let lo = from;
      let hi = to;
      const earliest = fromTick - longest;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (notes.start(mid) < earliest) lo = mid + 1;
        else hi = mid;
      }
      for (let i = lo; i < to && notes.start(i) < toTick; ++i) {
        if (notes.start(i) + notes.length(i) >= fromTick) yield i;
      }
    }
  }

  // --- drawing

  draw() {
    if (!this.notes || this.canvas.clientWidth === 0) return;
    this.layout();
    const g = this.canvas.getContext('2d');
    g.clearRect(0, 0, this.width, this.height);
    // The page's colours (light or dark), from its style sheet.
    const style = getComputedStyle(this.canvas);
    const colour = (name, fallback) => style.getPropertyValue(name).trim() || fallback;
    // A band for each black key and a line under each B, so that the
    // octaves can be told apart; the drum lanes in bands of their own.
    g.fillStyle = colour('--roll-band', '#eef0f4');
    for (let key = this.low; key <= this.high; ++key) {
      if (isBlack(key)) g.fillRect(0, this.y(key), this.width, this.rowHeight);
    }
    g.fillStyle = colour('--roll-line', '#c8ccd6');
    for (let key = this.low; key <= this.high; ++key) {
      if (key % 12 === 0) g.fillRect(0, Math.round(this.y(key) + this.rowHeight) - 1, this.width, 1);
    }
    g.fillStyle = colour('--roll-band', '#eef0f4');
    this.lanes.forEach((_, lane) => {
      if (lane % 2 === 1) g.fillRect(0, this.drumTop + lane * this.laneHeight, this.width, this.laneHeight);
    });
    // Bars and beats, as far apart as can be told: the beats when there
    // is room, else the bars, else every second, fourth… bar.
    const fromTick = (this.scroll / this.beat) * this.division;
    const toTick = ((this.scroll + this.width) / this.beat) * this.division;
    const beatColour = colour('--roll-beat', '#e3e6ec');
    const barColour = colour('--roll-bar', '#9aa3b5');
    const step = this.beat >= 6 ? this.division : this.barTicks * this.barsApart(6);
    for (let tick = Math.floor(fromTick / step) * step; tick <= toTick; tick += step) {
      g.fillStyle = tick % this.barTicks === 0 ? barColour : beatColour;
      g.fillRect(Math.round(this.x(tick)), 0, 1, this.height);
    }
    if (this.lanes.length > 0 && this.drumTop > 0) {
      g.fillStyle = barColour;
      g.fillRect(0, Math.round(this.drumTop), this.width, 1);
    }
    // The notes in view. Zoomed far out, many notes of a row fall on the
    // same few pixels: a small note wholly on its row's last one of its
    // colour is not drawn again.
    const edge = colour('--roll-note-edge', 'rgba(0,0,0,0.35)');
    const drawnTo = new Float64Array(128 + this.lanes.length);
    const drawnPart = new Uint8Array(128 + this.lanes.length);
    for (const i of this.notesBetween(fromTick, toTick)) {
      const x = this.x(this.notes.start(i));
      const w = Math.max(2, (this.notes.length(i) / this.division) * this.beat - 1);
      const row = this.drum[i] ? 128 + this.laneOf.get(this.notes.key(i)) : this.notes.key(i);
      const part = this.notes.part(i);
      if (w < 6 && drawnPart[row] === part && x >= drawnTo[row] - w - 1 && x + w <= drawnTo[row]) continue;
      drawnTo[row] = x + w;
      drawnPart[row] = part;
      const [top, height] = this.rowOf(i);
      const h = Math.max(2, height - 1);
      g.fillStyle = partColour(part);
      g.fillRect(x, top + 0.5, w, h);
      if (w >= 6 && h >= 6) {
        g.strokeStyle = edge;
        g.lineWidth = 1;
        g.strokeRect(x + 0.5, top + 1, w - 1, h - 1);
      }
    }
    // The clicked note, ringed in the text's colour and the page's.
    if (this.selected) {
      const i = this.selected.index;
      const x = this.x(this.notes.start(i));
      const w = Math.max(2, (this.notes.length(i) / this.division) * this.beat - 1);
      const [top, height] = this.rowOf(i);
      g.lineWidth = 2;
      g.strokeStyle = colour('--roll-mark-outer', '#ffffff');
      g.strokeRect(x - 3, top - 2.5, w + 6, height + 4);
      g.strokeStyle = colour('--roll-mark', '#000000');
      g.strokeRect(x - 1.5, top - 0.5, w + 3, height);
    }
    this.drawAxis();
    this.drawKeys();
    this.drawCursor(this.cursorTime);
  }

  // Every how many bars (1, 2, 4…) they are at least `pixels` apart.
  barsApart(pixels) {
    let every = 1;
    while (every * this.beat * BEATS_PER_BAR < pixels) every *= 2;
    return every;
  }

  // The bar numbers above the notes: every bar, or every second, fourth…
  // when they would crowd.
  drawAxis() {
    const barWidth = this.beat * BEATS_PER_BAR;
    // Room for the widest number.
    const every = this.barsApart(String(this.bars).length * 7 + 14);
    const first = Math.max(0, Math.floor(this.scroll / barWidth));
    const last = Math.min(this.bars - 1, Math.floor((this.scroll + this.width) / barWidth));
    const labels = [];
    for (let bar = first; bar <= last; ++bar) {
      if (bar % every !== 0) continue;
      // A bar begun before the view keeps its number at the left edge,
      // unless the next number is about to take its place.
      const left = Math.round(bar * barWidth - this.scroll) + 3;
      if (left < 3 && left + every * barWidth < 40) continue;
      const label = document.createElement('span');
      label.textContent = String(bar + 1);
      label.style.left = `${Math.max(3, left)}px`;
      labels.push(label);
    }
    this.axis.replaceChildren(...labels);
    // The bars wholly or partly in view, of the whole score's.
    const shownFrom = Math.min(this.bars, first + 1);
    const end = this.scroll + this.width;
    const shownTo = end >= this.bars * barWidth - 1 ? this.bars : Math.max(shownFrom, Math.min(this.bars, Math.ceil((end - 1) / barWidth)));
    this.range.textContent = `小節 ${shownFrom}〜${shownTo} / ${this.bars}`;
    this.range.dataset.from = String(shownFrom);
    this.range.dataset.to = String(shownTo);
  }

  // The keyboard beside the rows, each white key with its name (ド, and C4
  // at each C), and the drum lanes' names.
  drawKeys() {
    const drawn = [this.low, this.high, this.rowHeight, this.laneHeight, this.lanes.join(), this.drumNames.size].join();
    if (drawn === this.keysDrawn) return;
    this.keysDrawn = drawn;
    const rows = [];
    const named = this.rowHeight >= 9;
    for (let key = this.high; key >= this.low; --key) {
      const row = document.createElement('div');
      row.className = isBlack(key) ? 'key black' : 'key white';
      row.style.top = `${this.y(key)}px`;
      row.style.height = `${this.rowHeight}px`;
      if (key % 12 === 0) {
        row.classList.add('c');
        row.textContent = `ド C${octaveOf(key)}`;
      } else if (named && !isBlack(key)) {
        row.textContent = KANA[key % 12];
      }
      row.title = pitchName(key);
      rows.push(row);
    }
    this.lanes.forEach((key, lane) => {
      const row = document.createElement('div');
      row.className = 'lane';
      row.style.top = `${this.drumTop + lane * this.laneHeight}px`;
      row.style.height = `${this.laneHeight}px`;
      row.textContent = this.drumNames.get(key) ?? `打楽器${key}`;
      row.title = `打楽器 ${key}`;
      rows.push(row);
    });
    this.keys.replaceChildren(...rows);
  }

  // The playing position (seconds from the start), or none; while it is
  // drawn the view follows it a page at a time.
  drawCursor(seconds) {
    this.cursorTime = seconds;
    if (this.width === undefined) return;
    const g = this.cursor.getContext('2d');
    g.clearRect(0, 0, this.width, this.height);
    if (seconds === undefined || !this.ticksAt) return;
    const tick = this.ticksAt(seconds);
    const at = (tick / this.division) * this.beat;
    const handsOff = performance.now() - this.handScrolledAt < HANDS_OFF_MS;
    if (!handsOff && (at < this.scroll || at > this.scroll + this.width * TURN_AT)) {
      const page = this.clampScroll(at - this.width * TURN_TO);
      if (page !== this.scroll) {
        this.scrollTo(page);
        return;  // drawn again, cursor and all, at the new place
      }
    }
    g.fillStyle = getComputedStyle(this.canvas).getPropertyValue('--roll-cursor').trim() || '#d11';
    g.fillRect(Math.round(at - this.scroll) - 1, 0, 2, this.height);
  }

  // --- the user's hands

  // A start for the view (pixels from the first bar) that the content
  // holds.
  clampScroll(left) {
    return Math.round(Math.min(Math.max(0, this.contentWidth - this.width), Math.max(0, left + PAD))) - PAD;
  }

  scrollTo(left) {
    this.ownScroll = this.clampScroll(left) + PAD;
    this.scroller.scrollLeft = this.ownScroll;
    this.draw();
  }

  scrolled() {
    if (Math.abs(this.scroller.scrollLeft - this.ownScroll) >= 1) {
      this.handScrolledAt = performance.now();
      this.ownScroll = this.scroller.scrollLeft;
    }
    if (this.scroller.scrollLeft - PAD !== this.scroll) this.draw();
  }

  // Zooms by `factor`, keeping the time at `anchor` pixels into the view
  // where it is: the pointer's, else the cursor's or the middle.
  zoomBy(factor, anchor = null) {
    if (!this.notes || !this.width) return;
    if (anchor === null) {
      const cursorAt = this.cursorTime !== undefined ? (this.ticksAt(this.cursorTime) / this.division) * this.beat - this.scroll : -1;
      anchor = cursorAt >= 0 && cursorAt <= this.width ? cursorAt : this.width / 2;
    }
    const beats = (this.scroll + anchor) / this.beat;
    const whole = (this.width - 2 * PAD) / (this.bars * BEATS_PER_BAR);
    this.zoom = Math.min(MAX_BEAT, Math.max(whole, this.beat * factor));
    this.layout();
    this.scrollTo(beats * this.beat - anchor);
  }

  fit() {
    this.zoom = 'whole';
    this.scrollTo(-PAD);
  }

  wheel(event) {
    if (event.ctrlKey || event.metaKey) {
      // Ctrl and the wheel (or a pinch) zooms round the pointer.
      event.preventDefault();
      const anchor = event.clientX - this.scroller.getBoundingClientRect().left;
      this.zoomBy(Math.exp(-event.deltaY / 300), anchor);
    } else if (!event.shiftKey && Math.abs(event.deltaY) > Math.abs(event.deltaX) && this.contentWidth > this.width) {
      // The roll scrolls only sideways: the wheel takes it through time.
      event.preventDefault();
      this.handScrolledAt = performance.now();
      this.scrollTo(this.scroll + event.deltaY);
    }
  }

  key(event) {
    const step = { ArrowLeft: -this.beat * BEATS_PER_BAR, ArrowRight: this.beat * BEATS_PER_BAR, PageUp: -this.width, PageDown: this.width }[event.key];
    if (step !== undefined) {
      this.handScrolledAt = performance.now();
      this.scrollTo(this.scroll + step);
    } else if (event.key === 'Home' || event.key === 'End') {
      this.scrollTo(event.key === 'Home' ? -PAD : this.contentWidth);
    } else if (event.key === '+' || event.key === '=') {
      this.zoomBy(ZOOM_STEP);
    } else if (event.key === '-') {
      this.zoomBy(1 / ZOOM_STEP);
    } else if (event.key === '0') {
      this.fit();
    } else {
      return;
    }
    event.preventDefault();
  }

  noteAt(offsetX, offsetY) {
    const tick = ((offsetX + this.scroll) / this.beat) * this.division;
    const slack = (3 / this.beat) * this.division;
    const inDrums = offsetY >= this.drumTop;
    const key = inDrums ? this.lanes[Math.floor((offsetY - this.drumTop) / this.laneHeight)] : this.high - Math.floor(offsetY / this.rowHeight);
    for (const i of this.notesBetween(tick - slack, tick + slack)) {
      if (this.notes.key(i) === key && Boolean(this.drum[i]) === inDrums) return i;
    }
    return -1;
  }

  click(event) {
    const i = this.noteAt(event.offsetX, event.offsetY);
    if (i < 0) return;
    this.selected = { part: this.notes.part(i), key: this.notes.key(i), start: this.notes.start(i), index: i };
    this.noteLine.textContent = this.describe(i);
    this.draw();
    this.onNoteClick(this.notes.at(i));
  }

  // The clicked note as a musician reads it: pitch (or drum), bar and
  // beat, part.
  describe(i) {
    const key = this.notes.key(i);
    const start = this.notes.start(i);
    const bar = Math.floor(start / this.barTicks) + 1;
    const beat = Math.floor((start % this.barTicks) / this.division) + 1;
    const what = this.drum[i] ? `${this.drumNames.get(key) ?? '打楽器'}（打楽器 ${key}）` : pitchName(key);
    return `${what}・${bar} 小節目の ${beat} 拍目・パート${this.notes.part(i)}`;
  }
}

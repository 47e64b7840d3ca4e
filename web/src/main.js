// The playground page: the editor, conversion as you type, the track list
// and piano roll, findings, playing, downloads, and the page's script API.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { EditorState, Prec, StateEffect, StateField } from '@codemirror/state';
import {
  Decoration, EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers,
} from '@codemirror/view';
import examples from '../../build/web-gen/examples.js';
import { Converter, PAGE_EXPANSION_BUDGET } from './converter.js';
import { GM_INSTRUMENTS } from './instruments.js';
import { Player } from './player.js';
import { PianoRoll, barsOf, partColour } from './roll.js';
import { assist } from './assist.js';
import { Help } from './help.js';
import { Staff } from './staff.js';
import { RefusedLink, fromShareFragment, toShareFragment } from './share.js';
import { SCORE_SUFFIX, Shelf } from './shelf.js';
import { isDrumChannel, tempoMap } from './smf.js';


const $ = (id) => document.getElementById(id);
const converter = new Converter('worker.js');
const player = new Player();
const roll = new PianoRoll($('roll-view'));
const staff = new Staff($('staff'), 'staff-worker.js');
// The staff is engraved only while it is shown: its engraver is a large
// download, and the MusicXML costs a little on every edit.
let staffShown = false;

let scoreName = null;  // the opened file's or example's name
let latest = null;     // { text, rewrite, result } of the last preview
let coreWords = null;  // the notation's names and command words, from the core
let playing = null;    // the notes' text ({ from, to }) while the player runs

// --- positions: the core counts lines and characters (code points) from 1.

function offsetOf(doc, at) {
  const lineNumber = Math.min(Math.max(1, at.line), doc.lines);
  const line = doc.line(lineNumber);
  let offset = line.from;
  for (let column = 1; column < at.column && offset < line.to; ++column) {
    offset += line.text.codePointAt(offset - line.from) > 0xffff ? 2 : 1;
  }
  return offset;
}

function atOf(doc, offset) {
  const line = doc.lineAt(offset);
  return { line: line.number, column: [...line.text.slice(0, offset - line.from)].length + 1 };
}

// The offsets of many places: each line's characters are counted once,
// however many places it holds (a line can hold a hundred thousand notes).
function placer(doc) {
  const lines = new Map();
  return (at) => {
    const number = Math.min(Math.max(1, at.line), doc.lines);
    let starts = lines.get(number);
    if (!starts) {
      const line = doc.line(number);
      starts = [line.from];
      let offset = line.from;
      for (const c of line.text) starts.push((offset += c.length));
      lines.set(number, starts);
    }
    return starts[Math.min(Math.max(1, at.column), starts.length) - 1];
  };
}

// The text a finding is about: from its place to just past it, as the
// core gives both.
function findingRange(doc, finding, offsetOf = placer(doc)) {
  const from = offsetOf(finding.at);
  const to = finding.end ? offsetOf(finding.end) : from + 1;
  return { from, to: Math.max(to, Math.min(from + 1, doc.length)) };
}

// The text of each note, for marking the notes being played: the letter
// through its length and ties, or the word it was written for, as the core
// gives it.
function noteRanges(doc, notes) {
  const offsetOf = placer(doc);
  const { count } = notes;
  const from = new Int32Array(count).fill(-1);
  const to = new Int32Array(count);
  for (let i = 0; i < count; ++i) {
    const line = notes.line(i);
    if (line === 0) continue;
    from[i] = offsetOf({ line, column: notes.column(i) });
    const end = notes.endLine(i) > 0 ? offsetOf({ line: notes.endLine(i), column: notes.endColumn(i) }) : from[i] + 1;
    to[i] = Math.max(end, from[i] + 1);
  }
  return { from, to };
}

// --- the editor

const setPlayingMarks = StateEffect.define();
const playingMarks = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const effect of tr.effects) if (effect.is(setPlayingMarks)) return effect.value;
    return tr.docChanged ? marks.map(tr.changes) : marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});
const playingMark = Decoration.mark({ class: 'cm-playing' });

// Everything the editor does, for each score's fresh state.
const editorExtensions = [
      Prec.highest(keymap.of([
        { key: 'Mod-Enter', run: () => (play(false), true) },
        { key: 'F9', run: () => (play(false), true) },
        // Escape stops, and still closes an open completion list.
        { key: 'Escape', run: () => (stop(), false) },
        { key: 'F8', run: () => (stepFinding(false), true) },
        { key: 'Shift-F8', run: () => (stepFinding(true), true) },
        { key: 'Mod-/', run: () => (showKeys(), true) },
      ])),
      // Completion and hover, from the core's words and the latest result.
      assist({ words: () => coreWords, result: () => latest?.result ?? null, placeOf: (pos) => atOf(view.state.doc, pos) }),
      // What a screen reader calls the editor.
      EditorView.contentAttributes.of({ 'aria-label': '楽譜の文字' }),
      lineNumbers(),
      highlightActiveLineGutter(),
      highlightActiveLine(),
      drawSelection(),
      history(),
      keymap.of([...defaultKeymap, ...historyKeymap]),
      lintGutter(),
      playingMarks,
      EditorView.lineWrapping,
      EditorView.updateListener.of((update) => {
        // The notes being played keep their own text through the edits.
        if (update.docChanged && playing) mapPlaying(update.changes);
        // Text still being composed with an input method (romaji on its
        // way to kana) is not the user's yet: it is converted once committed.
        if (update.docChanged && !update.view.composing) textChanged();
        if (staffShown && (update.selectionSet || update.docChanged)) staff.markCaret(caretAt());
      }),
      EditorView.domEventHandlers({
        compositionend: () => {
          setTimeout(textChanged);
          return false;
        },
      }),
];
const view = new EditorView({ parent: $('editor'), state: EditorState.create({ doc: '', extensions: editorExtensions }) });

function text() {
  return view.state.doc.toString();
}

// Replaces the text of the score being edited (the script API's way in).
function setText(value) {
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: value }, selection: { anchor: 0 } });
}

// Shows a score of the shelf: a fresh editor (its undo history is its
// own: Ctrl+Z never reaches another score's text), its switch and name.
function loadScore(score) {
  scoreName = shelf.fileNameOf(score);
  $('rewrite').checked = score.rewrite;
  view.setState(EditorState.create({ doc: score.text, extensions: editorExtensions }));
  roll.forget();
  showShelf();
  textChanged();
}

// A link, an example or a file opens as a new score beside the others.
function openAsNew(score) {
  const problem = shelf.add(score);
  showSaved(problem);
  loadScore(shelf.current);
}

function showShelf() {
  const menu = $('scores');
  menu.replaceChildren(...shelf.scores.map((score) => {
    const option = document.createElement('option');
    option.value = score.id;
    option.textContent = score.name;
    option.selected = score.id === shelf.currentId;
    return option;
  }));
  $('delete-score').disabled = shelf.scores.length < 2;
}

function putCaret(at) {
  const offset = offsetOf(view.state.doc, at);
  view.dispatch({ selection: { anchor: offset }, scrollIntoView: true });
  view.focus();
}

// --- conversion as you type

// Local storage may be blocked by a browser setting, or full: the page
// works without it, and says when the score could not be kept.
const storage = {
  get(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  // Null when kept, else why not.
  set(key, value) {
    try {
      localStorage.setItem(key, value);
      return null;
    } catch (error) {
      return error?.name === 'QuotaExceededError'
        ? 'ブラウザーの保存場所がいっぱいのため、この楽譜を保存できませんでした。'
        : 'このブラウザーでは保存が許されていないため、楽譜はこのページを閉じると消えます。';
    }
  },
};
const shelf = new Shelf(storage);

function showSaved(problem) {
  $('saved').hidden = problem === null;
  $('saved').textContent = problem ?? '';
  $('saved-mark').textContent = problem === null ? '保存済み' : '保存されていません';
  $('saved-mark').classList.toggle('unsaved', problem !== null);
}

let saveTimer = 0;
function textChanged() {
  clearTimeout(saveTimer);
  $('saved-mark').textContent = '保存中…';
  saveTimer = setTimeout(() => showSaved(shelf.update(text(), rewrite())), 300);
  refresh();
}

function rewrite() {
  return $('rewrite').checked;
}

async function refresh() {
  const source = text();
  const switchOn = rewrite();
  const result = await converter.convert({ text: source }, { rewrite: switchOn, preview: true, sheet: staffShown, title: scoreName ?? '' }).catch((error) => {
    $('status').textContent = '変換できませんでした（メモリが足りません）。';
    console.error(error);
    return null;
  });
  if (!result || source !== text() || switchOn !== rewrite()) return;  // a newer one follows
  latest = { text: source, rewrite: switchOn, result };
  show(result);
}

// The result of the current text, converted now if the preview is behind.
// A file being opened: what is played or downloaded waits for its text.
let opening = Promise.resolve();

async function current() {
  await opening;
  if (latest && latest.text === text() && latest.rewrite === rewrite()) return latest.result;
  const result = await converter.convert({ text: text() }, { rewrite: rewrite() });
  latest = { text: text(), rewrite: rewrite(), result };
  show(result);
  return result;
}

function show(result) {
  showTracks(result.tracks);
  if (result.musicxml) staff.show(result.musicxml);
  // While playing, the roll keeps showing what sounds; it catches up at
  // the stop.
  if (!playing) roll.show(result);
  showFindings(result);
  $('status').textContent = `${result.tracks.length} パート・音符 ${count(result.notes.count)}・` +
    `${result.notes.count ? `${count(barsOf(result))} 小節・` : ''}${formatSeconds(scoreSeconds(result))}`;
  // The file's size and the conversion's time, for the curious.
  $('status').title = `${result.midi.length} バイト・変換 ${result.milliseconds.toFixed(1)} ms`;
  // For the page's timings: a result on screen.
  performance.mark('gakufu-shown');
}

// A count as it is read: 196,185.
function count(n) {
  return n.toLocaleString('ja-JP');
}

// A length as a musician says it: 45秒, 3分05秒, 1時間02分05秒.
function formatSeconds(seconds) {
  const whole = Math.round(seconds);
  const two = (n) => String(n).padStart(2, '0');
  if (whole < 60) return `${whole}秒`;
  if (whole < 3600) return `${Math.floor(whole / 60)}分${two(whole % 60)}秒`;
  return `${Math.floor(whole / 3600)}時間${two(Math.floor(whole / 60) % 60)}分${two(whole % 60)}秒`;
}

// A part's instrument as the score would name it (ぴあの, or 楽器N where
// the notation has no name for it), and its General MIDI names.
function instrumentOf(track) {
  if (isDrumChannel(track.channel)) return { name: 'ドラム', gm: 'General MIDI のドラム（チャンネル 10）' };
  // A part that selects no instrument plays the first, the piano.
  const programs = track.programs.length ? track.programs : [0];
  const named = (p) => coreWords?.instruments.find((w) => w.program === p)?.name ?? `楽器${p}`;
  return {
    name: programs.map(named).join('・'),
    gm: programs.map((p) => `General MIDI ${p}: ${GM_INSTRUMENTS[p] ?? ''}`).join('\n'),
  };
}

function showTracks(tracks) {
  const body = $('tracks').querySelector('tbody');
  body.replaceChildren(...tracks.map((track) => {
    const row = document.createElement('tr');
    const swatch = `<span class="swatch" style="background:${partColour(track.part)}"></span>`;
    row.innerHTML = `<td>${swatch}${track.part}</td><td>${track.channel}</td><td></td>` +
      `<td>${count(track.notes)}</td><td>${formatSeconds(track.seconds)}</td>`;
    const { name, gm } = instrumentOf(track);
    row.cells[2].textContent = name;
    row.cells[2].title = gm;
    return row;
  }));
}

// The list stays short enough to draw: entries past a few hundred are
// counted, not listed (the core's module has already made a long run of
// one kind on one line a single finding, and bounded how many it hands
// over).
const MAX_FINDING_ENTRIES = 300;

function showFindings(result) {
  const doc = view.state.doc;
  const offsetOf = placer(doc);
  const diagnostics = result.findings.filter((finding) => finding.at).map((finding) => ({
    ...findingRange(doc, finding, offsetOf),
    severity: 'warning',
    message: finding.message,
  }));
  view.dispatch(setDiagnostics(view.state, diagnostics));
  const items = result.findings.map((finding) => {
    const item = document.createElement('li');
    item.className = 'finding';
    item.dataset.kind = finding.kind;
    if (finding.at) {
      item.textContent = `${finding.at.line} 行 ${finding.at.column} 文字目: ${finding.message}`;
      // Reached and opened by keyboard as well (Tab, then Enter or Space).
      item.tabIndex = 0;
      item.setAttribute('role', 'button');
      item.addEventListener('click', () => putCaret(finding.at));
      item.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        putCaret(finding.at);
      });
    } else {
      item.textContent = finding.message;  // about the whole score
    }
    return item;
  });
  if (items.length > MAX_FINDING_ENTRIES) {
    items.length = MAX_FINDING_ENTRIES;
    const item = document.createElement('li');
    item.className = 'notice';
    item.textContent = 'ここから後は一覧に載せていません（F8 で順にたどれます）。';
    items.push(item);
  }
  for (const notice of result.notices) {
    const item = document.createElement('li');
    item.className = 'notice';
    item.textContent = notice;
    items.push(item);
  }
  $('findings').replaceChildren(...items);
  $('findings-none').hidden = items.length > 0;
  const total = (result.findingTotal ?? result.findings.length) + result.notices.length;
  $('findings-count').textContent = total > 0 ? `${total} 件` : '';
}

// The list of keys. "?" opens it wherever it is not text being typed.
function showKeys() {
  if (!$('keys').open) $('keys').showModal();
}
function typingIn(target) {
  return target instanceof Element && (target.closest('.cm-content, input, textarea, select') !== null || target.isContentEditable);
}

// F8 takes the caret to the next finding after it, Shift+F8 to the one
// before (round the end), as editors step through problems.
function stepFinding(backwards) {
  const places = (latest?.result.findings ?? []).filter((f) => f.at).map((f) => f.at);
  if (places.length === 0) return;
  const caret = caretAt();
  const key = (at) => at.line * 1e6 + at.column;
  places.sort((a, b) => key(a) - key(b));
  const here = key(caret);
  const next = backwards
    ? [...places].reverse().find((at) => key(at) < here) ?? places[places.length - 1]
    : places.find((at) => key(at) > here) ?? places[0];
  putCaret(next);
}

// --- playing

function caretAt() {
  return atOf(view.state.doc, view.state.selection.main.head);
}

// Each press of Play or Stop; a start still waiting (for the sound bank)
// gives way to a later press.
let playTicket = 0;
let waitingToPlay = false;

function showBank(state) {
  const percent = Math.floor(player.loaded * 100);
  $('bank').textContent =
    state === 'ready' ? '音源の準備ができました'
      : state === 'failed' ? '音源を読み込めませんでした'
        : waitingToPlay ? `音源の準備ができしだい再生します（読み込み中… ${percent}%）`
          : `音源を読み込み中… ${percent}%`;
  document.body.classList.toggle('bank-ready', state === 'ready');
}

async function play(fromCaret) {
  stop();
  const ticket = playTicket;
  let result;
  if (fromCaret) {
    // The core plays from the note at the caret (or the next one), every
    // part from that moment, as a start marker before that note would; the
    // text is left as it is.
    result = await converter.convert({ text: text() }, { rewrite: rewrite(), startAt: caretAt() });
  } else {
    result = await current();
  }
  if (result.tracks.length === 0) return;
  if (!player.sequencer) {
    // Pressed before the sound bank has arrived: it plays once it has.
    waitingToPlay = true;
    showBank('loading');
    try {
      await player.ready;
    } catch {
      // said by the bank's state
    }
    waitingToPlay = false;
    if (ticket !== playTicket) return;
  }
  if (staffShown) await staff.time();
  if (ticket !== playTicket) return;
  playing = noteRanges(view.state.doc, result.notes);
  playing.staffOffset = staffOffset(result, fromCaret);
  roll.show(result);
  try {
    await player.play(result.midi);
  } catch (error) {
    console.error(error);
    playing = null;
    $('bank').textContent = '音源を読み込めなかったため、再生できません。';
    return;
  }
  document.body.classList.add('is-playing');
  $('play').setAttribute('aria-pressed', 'true');
  requestAnimationFrame(followPlaying);
}

// --- help

// Puts text at the caret, as if typed there.
function insertAtCaret(value) {
  const { from, to } = view.state.selection.main;
  view.dispatch({ changes: { from, to, insert: value }, selection: { anchor: from + value.length }, scrollIntoView: true });
  view.focus();
}

// Plays a text alone (an example of the help), whatever the score holds.
async function playText(value) {
  stop();
  const ticket = playTicket;
  const result = await converter.convert({ text: value }, { rewrite: rewrite() });
  if (ticket !== playTicket || result.tracks.length === 0) return;
  try {
    await player.ready;
    if (ticket !== playTicket) return;
    await player.play(result.midi);
  } catch (error) {
    console.error(error);
  }
}

const help = new Help($('help'), { insert: insertAtCaret, play: playText });

async function toggleHelp(open = $('help').hidden) {
  $('help').hidden = !open;
  document.body.classList.toggle('help-open', open);
  $('help-toggle').setAttribute('aria-expanded', String(open));
  if (open) help.fill(coreWords ?? await converter.words());
  // The roll is drawn again at its new width.
  if (!playing && latest) roll.show(latest.result);
}

// Where the music being played starts on the staff, in ms of the whole
// score: 0, or from the caret the staff's time of the first note played
// less that note's own time in what plays. Null when the staff cannot
// tell (not engraved, or the text changed since).
function staffOffset(result, fromCaret) {
  if (!fromCaret) return 0;
  const notes = result.notes;
  let first = -1;
  for (let i = 0; i < notes.count; ++i) {
    if (notes.line(i) > 0 && (first < 0 || notes.start(i) < notes.start(first))) first = i;
  }
  if (first < 0) return null;
  const onset = staff.onsetOf({ line: notes.line(first), column: notes.column(first) });
  if (onset === null) return null;
  return onset - tempoMap(result.tempos, result.division)(result.notes.start(first)) * 1000;
}

function showView(staffView) {
  staffShown = staffView;
  $('tab-roll').setAttribute('aria-selected', String(!staffView));
  $('tab-staff').setAttribute('aria-selected', String(staffView));
  $('roll-view').hidden = staffView;
  $('staff').hidden = !staffView;
  $('staff-actions').hidden = !staffView;
  if (staffView) {
    if (latest?.result.musicxml) staff.show(latest.result.musicxml);
    else refresh();
  } else if (!playing && latest) {
    // Drawn again at the size it has now that it shows.
    roll.show(latest.result);
  }
}

async function printStaff() {
  const result = await sheetResult();
  const pages = await staff.printPages(result.musicxml);
  $('staff-print').innerHTML = pages.join('');
  document.body.classList.add('print-staff');
  window.print();
  document.body.classList.remove('print-staff');
}

// The current text's result with its sheet music, titled after the
// score's name as it stands now.
async function sheetResult() {
  await opening;
  const result = await converter.convert({ text: text() }, { rewrite: rewrite(), sheet: true, title: scoreName ?? '' });
  latest = { text: text(), rewrite: rewrite(), result };
  show(result);
  return result;
}

// Moves the playing notes' text through an edit: a note whose text was
// deleted is marked no more.
function mapPlaying(changes) {
  for (let i = 0; i < playing.from.length; ++i) {
    if (playing.from[i] < 0) continue;
    const from = changes.mapPos(playing.from[i], 1);
    const to = changes.mapPos(playing.to[i], -1);
    if (to <= from) {
      playing.from[i] = -1;
    } else {
      playing.from[i] = from;
      playing.to[i] = to;
    }
  }
}

function stop() {
  ++playTicket;
  if (waitingToPlay) {
    waitingToPlay = false;
    showBank('loading');
  }
  player.stop();
  playing = null;
  document.body.classList.remove('is-playing');
  $('play').setAttribute('aria-pressed', 'false');
  roll.drawCursor(undefined);
  staff.clearPlaying();
  view.dispatch({ effects: setPlayingMarks.of(Decoration.none) });
  if (latest && roll.notes !== latest.result.notes) roll.show(latest.result);
}

// The notes sounding now, marked in the text, and the cursor on the roll.
function followPlaying() {
  if (!playing) return;
  if (!player.playing) {
    stop();
    return;
  }
  const now = player.time;
  roll.drawCursor(now);
  if (staffShown && playing.staffOffset !== null) staff.markPlaying(now * 1000 + playing.staffOffset);
  const doc = view.state.doc;
  const ranges = [];
  for (let i = 0; i < roll.starts.length; ++i) {
    if (roll.starts[i] > now || now >= roll.ends[i] || playing.from[i] < 0 || playing.from[i] >= doc.length) continue;
    ranges.push(playingMark.range(playing.from[i], Math.min(playing.to[i], doc.length)));
  }
  ranges.sort((a, b) => a.from - b.from || a.to - b.to);
  view.dispatch({ effects: setPlayingMarks.of(Decoration.set(ranges, true)) });
  requestAnimationFrame(followPlaying);
}

// --- files and downloads

// The program's own name for the score's MIDI file, from the core.
function outputName() {
  return converter.outputName(scoreName ?? '');
}

function save(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function openFile(file) {
  // Decoded in the core, by the program's own rules.
  const opened = (async () => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const decoded = await converter.convert({ bytes }, { rewrite: rewrite() });
    // A file with NUL bytes, or mostly bytes no encoding reads, is no
    // score (a picture, a program): the score on the page stays.
    const characters = [...decoded.text].length;
    if (decoded.text.includes('\0') || decoded.undecodable * 2 > characters) {
      showLinkNotice(`「${file.name}」は文字で書いた楽譜ではないようなので、開きませんでした。`);
      return;
    }
    $('link-notice').hidden = true;
    openAsNew({ name: file.name.replace(/\.txt$/i, '').replace(/楽譜$/, '') || file.name, fileName: file.name, text: decoded.text, rewrite: rewrite() });
  })();
  opening = opened.catch(() => {});
  await opened;
}

// A WAV takes 176 KB a second, and its rendering four times that in the
// browser's memory: longer music goes as a .mid.
const MAX_WAV_SECONDS = 10 * 60;

function scoreSeconds(result) {
  return Math.max(0, ...result.tracks.map((t) => t.seconds));
}

async function renderAudio(onProgress = null) {
  const result = await current();
  return player.render(result.midi, scoreSeconds(result), onProgress);
}

// --- the controls

function fillExamples() {
  const menu = $('examples');
  for (const [index, example] of examples.entries()) {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = example.name.replace(SCORE_SUFFIX, '');
    menu.append(option);
  }
  menu.addEventListener('change', () => {
    const example = examples[Number(menu.value)];
    if (example) openAsNew({ name: example.name.replace(SCORE_SUFFIX, ''), fileName: example.name, text: example.text });
    menu.value = '';
  });
}

function wireControls() {
  $('play').addEventListener('click', () => play(false));
  $('tab-roll').addEventListener('click', () => showView(false));
  $('help-toggle').addEventListener('click', () => toggleHelp());
  $('help-close').addEventListener('click', () => toggleHelp(false));
  $('tab-staff').addEventListener('click', () => showView(true));
  $('print-staff').addEventListener('click', printStaff);
  $('download-musicxml').addEventListener('click', async () => {
    const result = await sheetResult();
    save(new Blob([result.musicxml], { type: 'application/vnd.recordare.musicxml+xml' }),
      await converter.outputName(scoreName ?? '', true));
  });
  $('play-caret').addEventListener('click', () => play(true));
  $('stop').addEventListener('click', stop);
  $('scores').addEventListener('change', () => {
    showSaved(shelf.select($('scores').value));
    loadScore(shelf.current);
  });
  $('new-score').addEventListener('click', () => {
    openAsNew({ name: '新しい楽譜', text: 'ぱーと1\n' });
    view.focus();
  });
  $('rename-score').addEventListener('click', () => {
    const name = window.prompt('楽譜の新しい名前', shelf.current?.name ?? '');
    if (name === null) return;
    showSaved(shelf.rename(name));
    scoreName = shelf.fileNameOf(shelf.current);
    showShelf();
  });
  $('delete-score').addEventListener('click', () => {
    const score = shelf.current;
    if (!score || shelf.scores.length < 2) return;
    if (!window.confirm(`楽譜「${score.name}」を削除します。元に戻せません。よろしいですか？`)) return;
    showSaved(shelf.remove());
    loadScore(shelf.current);
  });
  $('rewrite').addEventListener('change', () => {
    showSaved(shelf.update(text(), rewrite()));
    refresh();
  });
  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', () => {
    if ($('file').files[0]) openFile($('file').files[0]);
    $('file').value = '';
  });
  $('download-midi').addEventListener('click', async () => {
    const result = await current();
    save(new Blob([result.midi], { type: 'audio/midi' }), await outputName());
  });
  $('download-wav').addEventListener('click', async () => {
    const button = $('download-wav');
    const label = button.innerHTML;
    const seconds = scoreSeconds(await current());
    if (seconds > MAX_WAV_SECONDS) {
      $('wav-notice').hidden = false;
      $('wav-notice').textContent = `この曲は約 ${Math.ceil(seconds / 60)} 分あり、WAV にできる ${MAX_WAV_SECONDS / 60} 分を超えるため、WAV は作りませんでした。.mid を保存してください。`;
      return;
    }
    $('wav-notice').hidden = true;
    button.disabled = true;
    button.textContent = 'WAV を作成中…';
    try {
      const audio = await renderAudio((done) => { button.textContent = `WAV を作成中… ${Math.floor(done * 100)}%`; });
      save(player.toWav(audio), (await outputName()).replace(/\.mid$/, '.wav'));
    } finally {
      button.disabled = false;
      button.innerHTML = label;
    }
  });
  $('share').addEventListener('click', () => {
    const made = toShareFragment(text(), rewrite()).then((fragment) => `${location.origin}${location.pathname}#${fragment}`);
    copyLink(made);
    made.then((url) => {
      window.history.replaceState(null, '', url);
      $('share-url').value = url;
      $('share-url').hidden = false;
      $('share-url').select();
    });
  });
  document.addEventListener('keydown', (event) => {
    // The editor's own keys have been handled there: playing twice would
    // stop the first start at once.
    if (event.defaultPrevented) return;
    if (event.key === 'F9' || (event.key === 'Enter' && (event.ctrlKey || event.metaKey))) {
      event.preventDefault();
      play(false);
    } else if (event.key === 'Escape') {
      stop();
    } else if (event.key === 'F8') {
      event.preventDefault();
      stepFinding(event.shiftKey);
    } else if ((event.key === '/' && (event.ctrlKey || event.metaKey)) || (event.key === '?' && !typingIn(event.target))) {
      event.preventDefault();
      showKeys();
    }
  });
  for (const gesture of ['click', 'touchend', 'keydown']) document.addEventListener(gesture, () => player.unlock(), { capture: true });
  $('keys-open').addEventListener('click', showKeys);
  $('menu-toggle').addEventListener('click', () => {
    const open = document.body.classList.toggle('menu-open');
    $('menu-toggle').setAttribute('aria-expanded', String(open));
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) openFile(file);
  });
  roll.onNoteClick = (note) => note.at && putCaret(note.at);
  staff.onNoteClick = putCaret;
  staff.onShown = () => staff.markCaret(caretAt());
  staff.caret = caretAt;
  player.onState = showBank;
}

// The share link onto the clipboard. Safari lets a page write there only
// during the click itself, while the link is still being compressed: it is
// handed over as the promise of its text, where the browser takes one.
function copyLink(made) {
  const clipboard = navigator.clipboard;
  if (!clipboard) return;
  const plain = () => made.then((url) => clipboard.writeText(url)).catch(() => {});
  if (!window.ClipboardItem || !clipboard.write) {
    plain();
    return;
  }
  const item = new ClipboardItem({ 'text/plain': made.then((url) => new Blob([url], { type: 'text/plain' })) });
  clipboard.write([item]).catch(plain);
}

// A shared score is never longer than the page lets a score grow.
const MAX_SHARED_CHARACTERS = PAGE_EXPANSION_BUDGET;

function showLinkNotice(message) {
  $('link-notice').hidden = false;
  $('link-notice').textContent = message;
}

// A share link in the address (on arrival, or pasted into the open page)
// opens as a new score; the link is then taken out of the address, so that
// a reload does not bring it back.
async function openLink() {
  if (!location.hash) return false;
  let shared = null;
  try {
    shared = await fromShareFragment(location.hash.slice(1), MAX_SHARED_CHARACTERS);
  } catch (error) {
    showLinkNotice(error instanceof RefusedLink && error.reason === 'too-large'
      ? '共有リンクの楽譜が長すぎるため、開きませんでした。'
      : '共有リンクが壊れているため、楽譜を開けませんでした。');
  }
  window.history.replaceState(null, '', location.pathname + location.search);
  if (!shared) return false;
  $('link-notice').hidden = true;
  openAsNew({ name: '共有された楽譜', text: shared.text, rewrite: shared.rewrite });
  return true;
}

async function start() {
  if (await openLink()) return;
  if (shelf.current) {
    loadScore(shelf.current);
    return;
  }
  const [first] = examples;
  openAsNew({ name: first.name.replace(SCORE_SUFFIX, ''), fileName: first.name, text: first.text });
}

// For tests and for pages that embed the playground.
window.gakufu = {
  // text (a string) or the raw bytes of a score file (a Uint8Array);
  // startAt ({ line, column }) plays from that place.
  async convert(input, { rewrite: rewriteNames = true, startAt = null } = {}) {
    const request = typeof input === 'string' ? { text: input } : { bytes: new Uint8Array(input) };
    const { midi, tracks, notes, findings, milliseconds } = await converter.convert(request, { rewrite: rewriteNames, startAt, allFindings: true });
    const noteList = Array.from({ length: notes.count }, (_, i) => notes.at(i));
    return { midi, tracks, notes: noteList, findings, milliseconds };
  },
  getText: text,
  // The MIDI file's name for the score being shown.
  outputName,
  // The caret's place, { line, column } from 1.
  get caret() {
    return caretAt();
  },
  setText: (value) => setText(String(value)),
  play: () => play(false),
  playFromCaret: () => play(true),
  stop,
  get playing() {
    return playing !== null && player.playing;
  },
  get playingText() {
    return [...document.querySelectorAll('.cm-playing')].map((e) => e.textContent);
  },
  soundBankReady: player.ready,
  // The loudest sample the synthesizer puts out at this moment.
  get level() {
    return player.level;
  },
  renderAudio,
};

// A tablet's on-screen keyboard covers the lower part of the screen
// without making the page shorter (Safari on an iPad): while it is open
// the editor is fitted into what stays visible, and the caret kept in
// sight.
function fitAboveKeyboard() {
  const visible = window.visualViewport;
  // A pinch's zoom shrinks the visual viewport too, by its scale.
  const covered = window.innerHeight - visible.height * visible.scale;
  const open = view.hasFocus && covered > 80;
  document.body.classList.toggle('keyboard-open', open);
  if (!open) return;
  document.documentElement.style.setProperty('--visible-height', `${Math.floor(visible.height)}px`);
  // Room below, so that a page no taller than the screen can still be
  // scrolled to put the editor at the top of what is seen.
  document.documentElement.style.setProperty('--covered-height', `${Math.ceil(covered)}px`);
  window.scrollTo(0, $('editor').getBoundingClientRect().top + window.scrollY);
  view.requestMeasure();
  view.dispatch({ effects: EditorView.scrollIntoView(view.state.selection.main.head, { y: 'nearest' }) });
}

fillExamples();
wireControls();
// The roll draws in the page's colours: again when they change.
window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => roll.draw());
window.visualViewport?.addEventListener('resize', fitAboveKeyboard);
converter.words().then((words) => {
  coreWords = words;
  roll.setDrumNames(words.drums);
  if (latest) showTracks(latest.result.tracks);
});
start().then(() => {
  window.addEventListener('hashchange', openLink);
  document.body.classList.add('ready');
  performance.mark('gakufu-ready');
});
// Offline after the first visit: the service worker keeps the page's files.
// Registered once the sound bank has arrived, so that it takes the bank
// from the browser's cache instead of downloading it again. Where a browser
// refuses (storage blocked, a private window), the page works as before.
player.ready.then(() => {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').then(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (registration.active) $('offline').hidden = false;
  }).catch(() => {});
}).catch(() => {});

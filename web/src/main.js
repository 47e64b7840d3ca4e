// The playground page's wiring: the editor, the conversion as you type,
// the lists, roll and staff, playing, files, share links and the script
// API are each a module of their own; what is kept here is the score being
// shown and the controls that act on it.
import examples from 'gakufu-examples';
import { scriptApi } from './api.js';
import { assist } from './assist.js';
import { Converter, PAGE_EXPANSION_BUDGET } from './converter.js';
import { ScoreEditor } from './editor.js';
import { exampleScore, isPlainlyNotText, openedScore, sizeRefusal, wavName, wavRefusal } from './files.js';
import { findingList, nextFinding, shownHints, underlines } from './findings.js';
import { Help } from './help.js';
import { showFindings, showTracks } from './lists.js';
import { Performer } from './performer.js';
import { Player } from './player.js';
import { Preview } from './preview.js';
import { PianoRoll, barsOf } from './roll.js';
import { copyLink, fromShareFragment, refusalText, toShareFragment } from './share.js';
import { Shelf, pageStorage } from './shelf.js';
import { Staff } from './staff.js';
import { scoreSeconds, statusText, trackRows } from './tracks.js';

const $ = (id) => document.getElementById(id);
const converter = new Converter('worker.js');
const player = new Player();
const roll = new PianoRoll($('roll-view'));
const staff = new Staff($('staff'), 'staff-worker.js');
const shelf = new Shelf(pageStorage);

// The staff is engraved only while it is shown: its engraver is a large
// download, and the MusicXML costs a little on every edit.
let staffShown = false;
let scoreName = null;  // the opened file's or example's name
let coreWords = null;  // the notation's names and command words, from the core

const rewrite = () => $('rewrite').checked;

const editor = new ScoreEditor($('editor'), {
  keys: { play: () => performer.play(false), stop: () => performer.stop(), step: stepFinding, showKeys },
  // Completion and hover, from the core's words, the latest result and the
  // core's reading of the text before the caret.
  assist: assist({
    words: () => coreWords,
    result: () => preview.result,
    partAt: (textBefore, at) => converter.partAt(textBefore, at),
  }),
  onEdit(update) {
    if (update.docChanged) {
      performer.edited(update.changes);
      // Text still being composed with an input method (romaji on its way
      // to kana) is not the user's yet: it is converted once committed.
      if (!update.view.composing) textChanged();
    }
    if (staffShown) staff.markCaret(editor.caret());
  },
  onComposed: () => textChanged(),
});

const preview = new Preview(converter, {
  // The sheet with the ドレミ chosen on the staff's tab ('fixed' 音名,
  // 'movable' 階名), when the staff is shown.
  source: () => ({ text: editor.text(), rewrite: rewrite(), title: scoreName ?? '', names: staffNames(), sheet: staffShown && (staffNames() || true) }),
  show,
  failed(error) {
    $('status').textContent = '変換できませんでした（メモリが足りません）。';
    console.error(error);
  },
});

const performer = new Performer({
  player, roll, staff, editor, converter, preview, rewrite,
  staffShown: () => staffShown,
  playButton: $('play'),
  bank: $('bank'),
});

// The ドレミ under the staff's notes, kept for the next visit.
const STAFF_NAMES_KEY = 'gakufu-staff-names';
const staffNames = () => $('staff-names').value;
{
  const kept = pageStorage.get(STAFF_NAMES_KEY);
  if (kept === 'fixed' || kept === 'movable') $('staff-names').value = kept;
}

// The kinds of hints turned off in the help, kept for the next visit.
const HIDDEN_HINTS_KEY = 'gakufu-hidden-hints';
const hiddenHintKinds = new Set((() => {
  try {
    const kept = JSON.parse(pageStorage.get(HIDDEN_HINTS_KEY) ?? '[]');
    return Array.isArray(kept) ? kept.filter((kind) => typeof kind === 'string') : [];
  } catch {
    return [];
  }
})());
function showHintKind(kind, shown) {
  if (shown) hiddenHintKinds.delete(kind);
  else hiddenHintKinds.add(kind);
  pageStorage.set(HIDDEN_HINTS_KEY, JSON.stringify([...hiddenHintKinds]));
  if (preview.result) show(preview.result);
}

const help = new Help($('help'), {
  insert: (value) => editor.insertAtCaret(value),
  play: (value) => performer.playText(value),
  hintShown: (kind) => !hiddenHintKinds.has(kind),
  showHint: showHintKind,
});

// --- the scores

// Shows a score of the shelf: a fresh editor (its undo history is its
// own: Ctrl+Z never reaches another score's text), its switch and name.
function loadScore(score) {
  scoreName = shelf.fileNameOf(score);
  $('rewrite').checked = score.rewrite;
  editor.load(score.text);
  roll.forget();
  showShelf();
  textChanged();
}

// A link, an example or a file opens as a new score beside the others.
function openAsNew(score) {
  showSaved(shelf.add(score));
  loadScore(shelf.current);
}

function showShelf() {
  $('scores').replaceChildren(...shelf.scores.map((score) => {
    const option = document.createElement('option');
    option.value = score.id;
    option.textContent = score.name;
    option.selected = score.id === shelf.currentId;
    return option;
  }));
  $('delete-score').disabled = shelf.scores.length < 2;
}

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
  saveTimer = setTimeout(() => showSaved(shelf.update(editor.text(), rewrite())), 300);
  preview.refresh();
}

// --- a result on the page

function show(result) {
  showTracks($('tracks').querySelector('tbody'), trackRows(result.tracks, coreWords));
  if (result.musicxml) staff.show(result.musicxml);
  // While playing, the roll keeps showing what sounds; it catches up at
  // the stop.
  if (!performer.active) roll.show(result);
  const hints = shownHints(result.hints, hiddenHintKinds);
  editor.underline(underlines(editor.doc, result.findings, hints));
  const { entries, count } = findingList({ ...result, hints });
  showFindings($('findings'), entries, (at) => editor.putCaret(at));
  $('findings-none').hidden = entries.length > 0;
  $('findings-count').textContent = count;
  $('status').textContent = statusText(result, barsOf(result));
  // The file's size and the conversion's time, for the curious.
  $('status').title = `${result.midi.length} バイト・変換 ${result.milliseconds.toFixed(1)} ms`;
  // For the page's timings: a result on screen.
  performance.mark('gakufu-shown');
}

// F8 and Shift+F8: the caret to the next or the previous finding.
function stepFinding(backwards) {
  const result = preview.result;
  const all = [...(result?.findings ?? []), ...shownHints(result?.hints, hiddenHintKinds)];
  const next = nextFinding(all, editor.caret(), backwards);
  if (next) editor.putCaret(next);
}

// The list of keys. "?" opens it wherever it is not text being typed.
function showKeys() {
  if (!$('keys').open) $('keys').showModal();
}
function typingIn(target) {
  return target instanceof Element && (target.closest('.cm-content, input, textarea, select') !== null || target.isContentEditable);
}

// --- the help and the staff

async function toggleHelp(open = $('help').hidden) {
  $('help').hidden = !open;
  document.body.classList.toggle('help-open', open);
  $('help-toggle').setAttribute('aria-expanded', String(open));
  if (open) help.fill(coreWords ?? await converter.words());
  // The roll is drawn again at its new width.
  if (!performer.active && preview.result) roll.show(preview.result);
}

function showView(staffView) {
  staffShown = staffView;
  $('tab-roll').setAttribute('aria-selected', String(!staffView));
  $('tab-staff').setAttribute('aria-selected', String(staffView));
  $('roll-view').hidden = staffView;
  $('staff').hidden = !staffView;
  $('staff-actions').hidden = !staffView;
  if (staffView) {
    if (preview.result?.musicxml) staff.show(preview.result.musicxml);
    else preview.refresh();
  } else if (!performer.active && preview.result) {
    // Drawn again at the size it has now that it shows.
    roll.show(preview.result);
  }
}

async function printStaff() {
  const pages = await staff.printPages((await preview.withSheet()).musicxml);
  $('staff-print').innerHTML = pages.join('');
  document.body.classList.add('print-staff');
  window.print();
  document.body.classList.remove('print-staff');
}

// --- files and links

// The program's own name for the score's MIDI file (or its sheet music's),
// from the core.
function outputName(sheet = false) {
  return converter.outputName(scoreName ?? '', sheet);
}

function save(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// Decoded in the core, by the program's own rules; a file that is plainly
// no score leaves the score on the page as it is.
async function openFile(file) {
  const tooLarge = sizeRefusal(file.name, file.size);
  if (tooLarge) {
    showLinkNotice(tooLarge);
    return;
  }
  const opened = (async () => {
    const decoded = await converter.convert({ bytes: new Uint8Array(await file.arrayBuffer()) }, { rewrite: rewrite() });
    if (isPlainlyNotText(decoded)) {
      showLinkNotice(`「${file.name}」は文字で書いた楽譜ではないようなので、開きませんでした。`);
      return;
    }
    $('link-notice').hidden = true;
    openAsNew(openedScore(file.name, decoded.text, rewrite()));
  })();
  preview.waitFor(opened);
  await opened;
}

async function renderAudio(onProgress = null) {
  const result = await preview.current();
  return player.render(result.midi, scoreSeconds(result), onProgress);
}

async function downloadWav() {
  const button = $('download-wav');
  const label = button.innerHTML;
  const refusal = wavRefusal(scoreSeconds(await preview.current()));
  $('wav-notice').hidden = refusal === null;
  $('wav-notice').textContent = refusal ?? '';
  if (refusal) return;
  button.disabled = true;
  button.textContent = 'WAV を作成中…';
  try {
    const audio = await renderAudio((done) => { button.textContent = `WAV を作成中… ${Math.floor(done * 100)}%`; });
    save(player.toWav(audio), wavName(await outputName()));
  } finally {
    button.disabled = false;
    button.innerHTML = label;
  }
}

function share() {
  const made = toShareFragment(editor.text(), rewrite()).then((fragment) => `${location.origin}${location.pathname}#${fragment}`);
  copyLink(made);
  made.then((url) => {
    window.history.replaceState(null, '', url);
    $('share-url').value = url;
    $('share-url').hidden = false;
    $('share-url').select();
  });
}

function showLinkNotice(message) {
  $('link-notice').hidden = false;
  $('link-notice').textContent = message;
}

// A share link in the address (on arrival, or pasted into the open page)
// opens as a new score; the link is then taken out of the address, so that
// a reload does not bring it back. A shared score is never longer than the
// page lets a score grow.
async function openLink() {
  if (!location.hash) return false;
  const shared = await fromShareFragment(location.hash.slice(1), PAGE_EXPANSION_BUDGET).catch((error) => {
    showLinkNotice(refusalText(error));
    return null;
  });
  window.history.replaceState(null, '', location.pathname + location.search);
  if (!shared) return false;
  $('link-notice').hidden = true;
  openAsNew({ name: '共有された楽譜', text: shared.text, rewrite: shared.rewrite });
  return true;
}

// --- the controls

function fillExamples() {
  const menu = $('examples');
  for (const [index, example] of examples.entries()) {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = exampleScore(example).name;
    menu.append(option);
  }
  menu.addEventListener('change', () => {
    const example = examples[Number(menu.value)];
    if (example) openAsNew(exampleScore(example));
    menu.value = '';
  });
}

function wireControls() {
  const on = (id, handler) => $(id).addEventListener('click', handler);
  on('play', () => performer.play(false));
  on('play-caret', () => performer.play(true));
  on('stop', () => performer.stop());
  on('tab-roll', () => showView(false));
  on('tab-staff', () => showView(true));
  on('help-toggle', () => toggleHelp());
  on('help-close', () => toggleHelp(false));
  on('print-staff', printStaff);
  $('staff-names').addEventListener('change', () => {
    pageStorage.set(STAFF_NAMES_KEY, staffNames());
    preview.refresh();
  });
  on('download-musicxml', async () => {
    const result = await preview.withSheet();
    save(new Blob([result.musicxml], { type: 'application/vnd.recordare.musicxml+xml' }), await outputName(true));
  });
  on('download-midi', async () => {
    const result = await preview.current();
    save(new Blob([result.midi], { type: 'audio/midi' }), await outputName());
  });
  on('download-wav', downloadWav);
  on('share', share);
  on('open', () => $('file').click());
  on('keys-open', showKeys);
  on('new-score', () => {
    openAsNew({ name: '新しい楽譜', text: 'ぱーと1\n' });
    editor.focus();
  });
  on('rename-score', () => {
    const name = window.prompt('楽譜の新しい名前', shelf.current?.name ?? '');
    if (name === null) return;
    showSaved(shelf.rename(name));
    scoreName = shelf.fileNameOf(shelf.current);
    showShelf();
  });
  on('delete-score', () => {
    const score = shelf.current;
    if (!score || shelf.scores.length < 2) return;
    if (!window.confirm(`楽譜「${score.name}」を削除します。元に戻せません。よろしいですか？`)) return;
    showSaved(shelf.remove());
    loadScore(shelf.current);
  });
  on('menu-toggle', () => {
    const open = document.body.classList.toggle('menu-open');
    $('menu-toggle').setAttribute('aria-expanded', String(open));
  });
  $('scores').addEventListener('change', () => {
    showSaved(shelf.select($('scores').value));
    loadScore(shelf.current);
  });
  $('rewrite').addEventListener('change', () => {
    showSaved(shelf.update(editor.text(), rewrite()));
    preview.refresh();
  });
  $('file').addEventListener('change', () => {
    if ($('file').files[0]) openFile($('file').files[0]);
    $('file').value = '';
  });
  document.addEventListener('keydown', (event) => {
    // The editor's own keys have been handled there: playing twice would
    // stop the first start at once.
    if (event.defaultPrevented) return;
    if (event.key === 'F9' || (event.key === 'Enter' && (event.ctrlKey || event.metaKey))) {
      event.preventDefault();
      performer.play(false);
    } else if (event.key === 'Escape') {
      performer.stop();
    } else if (event.key === 'F8') {
      event.preventDefault();
      stepFinding(event.shiftKey);
    } else if ((event.key === '/' && (event.ctrlKey || event.metaKey)) || (event.key === '?' && !typingIn(event.target))) {
      event.preventDefault();
      showKeys();
    }
  });
  for (const gesture of ['click', 'touchend', 'keydown']) document.addEventListener(gesture, () => player.unlock(), { capture: true });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) openFile(file);
  });
  roll.onNoteClick = (note) => note.at && editor.putCaret(note.at);
  staff.onNoteClick = (at) => editor.putCaret(at);
  staff.onShown = () => staff.markCaret(editor.caret());
  staff.caret = () => editor.caret();
  player.onState = (state) => performer.showBank(state);
  // The roll draws in the page's colours: again when they change.
  window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => roll.draw());
  window.visualViewport?.addEventListener('resize', () => editor.fitAboveKeyboard());
}

async function start() {
  if (await openLink()) return;
  if (shelf.current) {
    loadScore(shelf.current);
    return;
  }
  openAsNew(exampleScore(examples[0]));
}

window.gakufu = scriptApi({
  converter, player, renderAudio,
  text: () => editor.text(),
  setText: (value) => editor.setText(value),
  caret: () => editor.caret(),
  outputName: () => outputName(),
  play: (fromCaret) => performer.play(fromCaret),
  stop: () => performer.stop(),
  playing: () => performer.active && player.playing,
  playingText: () => [...document.querySelectorAll('.cm-playing')].map((e) => e.textContent),
});

fillExamples();
wireControls();
converter.words().then((words) => {
  coreWords = words;
  roll.setDrumNames(words.drums);
  if (preview.result) showTracks($('tracks').querySelector('tbody'), trackRows(preview.result.tracks, coreWords));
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

// The score's editor: CodeMirror with the page's keys, completion and
// hover, the findings underlined and the notes being played marked, and
// room kept above a tablet's on-screen keyboard.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { EditorState, Prec, StateEffect, StateField } from '@codemirror/state';
import {
  Decoration, EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers,
} from '@codemirror/view';
import { atOf, offsetOf } from './positions.js';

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

export class ScoreEditor {
  // `keys` are the page's own: play, stop, step(backwards), showKeys;
  // `assist` the completion and hover; `onEdit(update)` hears every change
  // of the text or the selection, `onComposed()` the end of text composed
  // with an input method.
  constructor(parent, { keys, assist, onEdit, onComposed }) {
    // Everything the editor does, for each score's fresh state.
    this.extensions = [
      Prec.highest(keymap.of([
        { key: 'Mod-Enter', run: () => (keys.play(), true) },
        { key: 'F9', run: () => (keys.play(), true) },
        // Escape stops, and still closes an open completion list.
        { key: 'Escape', run: () => (keys.stop(), false) },
        { key: 'F8', run: () => (keys.step(false), true) },
        { key: 'Shift-F8', run: () => (keys.step(true), true) },
        { key: 'Mod-/', run: () => (keys.showKeys(), true) },
      ])),
      assist,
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
        if (update.docChanged || update.selectionSet) onEdit(update);
      }),
      EditorView.domEventHandlers({
        compositionend: () => {
          setTimeout(onComposed);
          return false;
        },
      }),
    ];
    this.parent = parent;
    this.view = new EditorView({ parent, state: this.freshState('') });
  }

  freshState(text) {
    return EditorState.create({ doc: text, extensions: this.extensions });
  }

  get doc() {
    return this.view.state.doc;
  }

  text() {
    return this.view.state.doc.toString();
  }

  // Replaces the text, as one edit that Ctrl+Z takes back.
  setText(value) {
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: value }, selection: { anchor: 0 } });
  }

  // Another score's text, with an undo history of its own.
  load(text) {
    this.view.setState(this.freshState(text));
  }

  // The caret's place, { line, column } from 1.
  caret() {
    return atOf(this.view.state.doc, this.view.state.selection.main.head);
  }

  putCaret(at) {
    this.view.dispatch({ selection: { anchor: offsetOf(this.view.state.doc, at) }, scrollIntoView: true });
    this.view.focus();
  }

  // Puts text at the caret, as if typed there.
  insertAtCaret(value) {
    const { from, to } = this.view.state.selection.main;
    this.view.dispatch({ changes: { from, to, insert: value }, selection: { anchor: from + value.length }, scrollIntoView: true });
    this.view.focus();
  }

  focus() {
    this.view.focus();
  }

  // The findings' underlines: { from, to, severity, message } each.
  underline(diagnostics) {
    this.view.dispatch(setDiagnostics(this.view.state, diagnostics));
  }

  // The text of the notes sounding: { from, to } each, in order.
  markPlaying(ranges) {
    const marks = ranges.map(({ from, to }) => playingMark.range(from, to));
    this.view.dispatch({ effects: setPlayingMarks.of(Decoration.set(marks, true)) });
  }

  // A tablet's on-screen keyboard covers the lower part of the screen
  // without making the page shorter (Safari on an iPad): while it is open
  // the editor is fitted into what stays visible, and the caret kept in
  // sight.
  fitAboveKeyboard() {
    const visible = window.visualViewport;
    // A pinch's zoom shrinks the visual viewport too, by its scale.
    const covered = window.innerHeight - visible.height * visible.scale;
    const open = this.view.hasFocus && covered > 80;
    document.body.classList.toggle('keyboard-open', open);
    if (!open) return;
    const root = document.documentElement;
    root.style.setProperty('--visible-height', `${Math.floor(visible.height)}px`);
    // Room below, so that a page no taller than the screen can still be
    // scrolled to put the editor at the top of what is seen.
    root.style.setProperty('--covered-height', `${Math.ceil(covered)}px`);
    window.scrollTo(0, this.parent.getBoundingClientRect().top + window.scrollY);
    this.view.requestMeasure();
    this.view.dispatch({ effects: EditorView.scrollIntoView(this.view.state.selection.main.head, { y: 'nearest' }) });
  }
}

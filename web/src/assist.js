// Completion and hover in the editor: the lists and texts that
// completion.js decides, shown by CodeMirror. The drum names wait for the
// core to say that drums are read at the caret.
import { autocompletion } from '@codemirror/autocomplete';
import { hoverTooltip } from '@codemirror/view';
import { commandAt, completionFor, noteAt, noteLines, phraseOptions } from './completion.js';
import { atOf } from './positions.js';

// `words()` gives the core's words (or null before they arrive);
// `result()` the latest conversion; `partAt(textBefore, at)` asks the core
// which part text typed at the end of `textBefore` (at `at`) goes to,
// whether drums are read there and which phrases it may recall there
// ({ part, rhythm, phrases } or null).
export function assist({ words, result, partAt }) {
  const complete = (context) => {
    const known = words();
    const before = context.state.sliceDoc(0, context.pos);
    const offer = completionFor(before, known, context.explicit);
    if (!offer) return null;
    const list = { from: context.pos - offer.back, options: offer.options };
    if (offer.filter === false) list.filter = false;
    if (offer.kind !== 'drums' && offer.kind !== 'phrases') return list;
    const asked = partAt(before, atOf(context.state.doc, context.pos));
    if (offer.kind === 'phrases') {
      return asked.then((part) => {
        const options = phraseOptions(part?.phrases);
        return options ? { ...list, options } : null;
      }, () => null);
    }
    // The answer holds while the word goes on being typed.
    list.validFor = /^[ぁ-んァ-ンー]*$/;
    return asked.then((part) => (part?.rhythm ? list : null), () => null);
  };

  const hover = hoverTooltip((view, pos) => {
    const latest = result();
    const at = atOf(view.state.doc, pos);
    const note = latest ? noteAt(latest.notes, at) : -1;
    if (note >= 0) {
      const lines = noteLines(latest, note, words());
      return { pos, above: true, create: () => tooltip(lines) };
    }
    // A command word: what it does and the values it takes.
    const line = view.state.doc.lineAt(pos);
    const command = commandAt(line.text, pos - line.from, words()?.commands ?? []);
    if (!command) return null;
    return { pos: line.from + command.from, end: line.from + command.to, above: true, create: () => tooltip([command.text]) };
  });

  return [autocompletion({ override: [complete], activateOnTyping: true, icons: false }), hover];
}

function tooltip(lines) {
  const dom = document.createElement('div');
  dom.className = 'cm-note-tip';
  for (const text of lines) {
    const line = document.createElement('div');
    line.textContent = text;
    dom.append(line);
  }
  return { dom };
}

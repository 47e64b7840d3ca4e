// Places in the text: the editor counts UTF-16 offsets, the core lines and
// characters (code points) from 1. `doc` is the editor's document (a
// CodeMirror Text), whose lines end as the core's do: CR LF, LF or CR.

// The offset of a place; a line past the last is the last, a column past
// its line's end is that end.
export function offsetOf(doc, at) {
  const lineNumber = Math.min(Math.max(1, at.line), doc.lines);
  const line = doc.line(lineNumber);
  let offset = line.from;
  for (let column = 1; column < at.column && offset < line.to; ++column) {
    offset += line.text.codePointAt(offset - line.from) > 0xffff ? 2 : 1;
  }
  return offset;
}

// The place of an offset.
export function atOf(doc, offset) {
  const line = doc.lineAt(offset);
  return { line: line.number, column: [...line.text.slice(0, offset - line.from)].length + 1 };
}

// The offsets of many places: each line's characters are counted once,
// however many places it holds (a line can hold a hundred thousand notes).
export function placer(doc) {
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

// Whether place `a` comes before `b` in the text.
export function isBefore(a, b) {
  return a.line < b.line || (a.line === b.line && a.column < b.column);
}

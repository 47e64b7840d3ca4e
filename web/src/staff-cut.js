// A few measures cut out of the program's MusicXML, for engraving the
// systems in view while the whole score waits: the engraver's time goes
// with the length of what it reads, so a part of the score is drawn in a
// fraction of the whole's time.
//
// The program writes every part's clef, staves, divisions and key in its
// first measure and a time signature where one changes; the cut starts
// with those in effect (the time signature not drawn again unless the
// first measure cut changes it). Systems begin where `systemStarts` says
// (the measure numbers that began the systems of the last layout), so that
// the systems drawn look as they will once the whole score is engraved;
// the part names and a piano's group name, drawn on the score's first
// system only, are left out unless the cut starts there.

// The measures numbered `from` to `to` of every part, or null when the
// text is not laid out as the program writes it.
export function cutMeasures(xml, from, to, systemStarts) {
  const partsAt = xml.indexOf('<part id=');
  if (partsAt < 0) return null;
  const opening = Number(/<measure number="(\d+)"/.exec(xml)?.[1] ?? 1);
  let head = xml.slice(0, partsAt);
  if (from > opening) {
    head = head.replace(/<part-name([^>]*)>[^<]*<\/part-name>/g, '<part-name$1></part-name>')
      .replace(/<group-name>[^<]*<\/group-name>/g, '<group-name></group-name>');
  }
  const starts = new Set(systemStarts);
  let out = head;
  const partPattern = /<part id="[^"]*">([\s\S]*?)<\/part>/g;
  for (const [whole, body] of xml.slice(partsAt).matchAll(partPattern)) {
    out += whole.slice(0, whole.indexOf('>') + 1) + '\n';
    let first = null;
    let time = null;
    for (const [measure, number] of body.matchAll(/<measure number="(\d+)"[^>]*>[\s\S]*?<\/measure>/g)) {
      const n = Number(number);
      const attributes = /<attributes>[\s\S]*?<\/attributes>/.exec(measure)?.[0];
      first ??= attributes;
      if (n < from) {
        time = /<time>[\s\S]*?<\/time>/.exec(attributes ?? '')?.[0] ?? time;
        continue;
      }
      if (n > to) break;
      let inner = measure.slice(measure.indexOf('>') + 1);
      if (n === from && n > opening && first) {
        const carried = first.replace(/<time>[\s\S]*?<\/time>/, (time ?? '<time></time>').replace('<time>', '<time print-object="no">'));
        inner = carried + inner;
      }
      if (n > from && starts.has(n)) inner = '<print new-page="yes"/>' + inner;
      out += measure.slice(0, measure.indexOf('>') + 1) + inner + '\n';
    }
    out += '</part>\n';
  }
  return out + '</score-partwise>\n';
}

// The number of the last measure.
export function lastMeasure(xml) {
  const at = xml.lastIndexOf('<measure number="');
  return at < 0 ? null : Number(/\d+/.exec(xml.slice(at + 17, at + 30))[0]);
}

// The number of the measure that holds the note with id `id`.
export function measureOf(xml, id) {
  const at = xml.indexOf(`<note id="${id}"`);
  if (at < 0) return null;
  const start = xml.lastIndexOf('<measure number="', at);
  return start < 0 ? null : Number(/\d+/.exec(xml.slice(start + 17, start + 30))[0]);
}

// What the conversion passed over, as the page shows it: the underlined
// text of each finding, the list below the editor and its count, and the
// finding F8 and Shift+F8 step to. A finding is the check's { at, end,
// kind, message }, its places { line, column } from 1 (null for a finding
// about the whole score).
import { isBefore, placer } from './positions.js';

// The list stays short enough to draw: entries past a few hundred are
// counted, not listed (the core's module has already made a long run of
// one kind on one line a single finding, and bounded how many it hands
// over).
export const MAX_FINDING_ENTRIES = 300;

// The text a finding is about: from its place to just past it, as the
// core gives both (without an end, its one character); at least one
// character where the text has one, and never past its end.
export function findingRange(doc, finding, offsetOf = placer(doc)) {
  const from = offsetOf(finding.at);
  const to = offsetOf(finding.end ?? { line: finding.at.line, column: finding.at.column + 1 });
  return { from, to: Math.min(Math.max(to, from + 1), doc.length) };
}

// The editor's underlines: every finding that has a place, and every
// hint, gently (the score plays as written, perhaps not as meant).
export function underlines(doc, findings, hints = []) {
  const offsetOf = placer(doc);
  const placed = (list, severity) => list.filter((finding) => finding.at).map((finding) => ({
    ...findingRange(doc, finding, offsetOf),
    severity,
    message: severity === 'info' ? `ヒント: ${finding.message}` : finding.message,
  }));
  return [...placed(findings, 'warning'), ...placed(hints, 'info')];
}

// The hints of the kinds not turned off.
export function shownHints(hints = [], hiddenKinds = new Set()) {
  return hints.filter((hint) => !hiddenKinds.has(hint.kind));
}

// The list below the editor: an entry for each finding (`at` where it can
// be opened), a line where the list stops, the conversion's notices, and
// the count of them all, listed or not.
export function findingList({ findings, hints = [], notices = [], findingTotal = findings.length }) {
  const entry = (finding, hint) => {
    const where = finding.at ? `${finding.at.line} 行 ${finding.at.column} 文字目: ` : '';
    const text = `${hint ? 'ヒント・' : ''}${where}${finding.message}`;
    return hint ? { kind: finding.kind, at: finding.at, hint, text } : { kind: finding.kind, at: finding.at, text };
  };
  const entries = findings.slice(0, MAX_FINDING_ENTRIES).map((finding) => entry(finding, false));
  if (findings.length > MAX_FINDING_ENTRIES) {
    entries.push({ notice: true, text: 'ここから後は一覧に載せていません（F8 で順にたどれます）。' });
  }
  for (const notice of notices) entries.push({ notice: true, text: notice });
  // Hints after what was passed over: gentler, and never counted with it.
  entries.push(...hints.slice(0, MAX_FINDING_ENTRIES).map((hint) => entry(hint, true)));
  const total = findingTotal + notices.length;
  const counts = [total > 0 ? `${total} 件` : '', hints.length > 0 ? `ヒント ${hints.length}` : ''];
  return { entries, count: counts.filter(Boolean).join('・') };
}

// The place F8 takes the caret to: the first finding after it, or with
// `backwards` (Shift+F8) the last before it, round the end as editors step
// through problems; null without a finding that has a place.
export function nextFinding(findings, caret, backwards) {
  const places = findings.filter((f) => f.at).map((f) => f.at);
  if (places.length === 0) return null;
  places.sort((a, b) => (isBefore(a, b) ? -1 : isBefore(b, a) ? 1 : 0));
  if (backwards) return places.findLast((at) => isBefore(at, caret)) ?? places[places.length - 1];
  return places.find((at) => isBefore(caret, at)) ?? places[0];
}

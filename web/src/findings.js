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

// The editor's underlines: every finding that has a place.
export function underlines(doc, findings) {
  const offsetOf = placer(doc);
  return findings.filter((finding) => finding.at).map((finding) => ({
    ...findingRange(doc, finding, offsetOf),
    severity: 'warning',
    message: finding.message,
  }));
}

// The list below the editor: an entry for each finding (`at` where it can
// be opened), a line where the list stops, the conversion's notices, and
// the count of them all, listed or not.
export function findingList({ findings, notices = [], findingTotal = findings.length }) {
  const entries = findings.slice(0, MAX_FINDING_ENTRIES).map((finding) => ({
    kind: finding.kind,
    at: finding.at,
    text: finding.at ? `${finding.at.line} 行 ${finding.at.column} 文字目: ${finding.message}` : finding.message,
  }));
  if (findings.length > MAX_FINDING_ENTRIES) {
    entries.push({ notice: true, text: 'ここから後は一覧に載せていません（F8 で順にたどれます）。' });
  }
  for (const notice of notices) entries.push({ notice: true, text: notice });
  const total = findingTotal + notices.length;
  return { entries, count: total > 0 ? `${total} 件` : '' };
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

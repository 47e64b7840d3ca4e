// The track list and the findings list drawn on the page, from the rows
// and entries that tracks.js and findings.js make.
import { partColour } from './roll.js';

// `rows` as trackRows makes them, into the table's body.
export function showTracks(body, rows) {
  body.replaceChildren(...rows.map((track) => {
    const row = document.createElement('tr');
    const swatch = `<span class="swatch" style="background:${partColour(track.part)}"></span>`;
    row.innerHTML = `<td>${swatch}${track.part}</td><td>${track.channel}</td><td></td>` +
      `<td>${track.notes}</td><td>${track.length}</td>`;
    row.cells[2].textContent = track.instrument;
    row.cells[2].title = track.gm;
    return row;
  }));
}

// `entries` as findingList makes them, into the list; `open(at)` takes the
// caret to a finding, on a click, Enter or Space.
export function showFindings(list, entries, open) {
  list.replaceChildren(...entries.map((entry) => {
    const item = document.createElement('li');
    item.textContent = entry.text;
    if (entry.notice) {
      item.className = 'notice';
      return item;
    }
    item.className = entry.hint ? 'hint' : 'finding';
    item.dataset.kind = entry.kind;
    if (entry.at) {
      // Reached and opened by keyboard as well (Tab, then Enter or Space).
      item.tabIndex = 0;
      item.setAttribute('role', 'button');
      item.addEventListener('click', () => open(entry.at));
      item.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        open(entry.at);
      });
    }
    return item;
  }));
}

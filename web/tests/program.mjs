// The native program as the browser tests' reference: the scores they
// feed the page, and the program's own MIDI file for each.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root } from './harness.mjs';

export const native = process.env.GAKUFU_NATIVE ?? join(root, 'build', 'default', 'src', 'app', 'gakufu');

// Every bundled example (names rewritten and not) and every fuzz-corpus
// input (its first byte picks the switch, the rest is the file).
export function scores() {
  const list = [];
  for (const name of readdirSync(join(root, 'examples')).filter((n) => n.endsWith('.txt'))) {
    const bytes = readFileSync(join(root, 'examples', name));
    list.push({ name: `example ${name}`, bytes, rewrite: true });
    list.push({ name: `example ${name} (no rewriting)`, bytes, rewrite: false });
  }
  const corpus = join(root, 'fuzz', 'corpus');
  for (const name of readdirSync(corpus)) {
    const data = readFileSync(join(corpus, name));
    if (data.length > 0) list.push({ name: `corpus ${name}`, bytes: data.subarray(1), rewrite: (data[0] & 1) === 1 });
  }
  return list;
}

// The program's output for the score, converted without playing.
export function programOutput(bytes, rewrite) {
  const dir = mkdtempSync(join(tmpdir(), 'gakufu-web-'));
  try {
    const score = join(dir, '曲楽譜.txt');
    writeFileSync(score, bytes);
    execFileSync(native, [(rewrite ? '!' : '-') + score], { stdio: ['ignore', 'ignore', 'pipe'] });
    return readFileSync(join(dir, '曲演奏.mid'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// In the page: where the first note of part 1 is drawn on the roll (the
// leftmost pixel of its colour), in the canvas's own coordinates; null
// when none is drawn. Handed to an engine's evaluate.
export function firstNoteOnRoll() {
  const canvas = document.getElementById('roll');
  const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  for (let x = 0; x < width; ++x) {
    for (let y = 0; y < height; ++y) {
      const i = (y * width + x) * 4;
      if (data[i] === 0xd6 && data[i + 1] === 0x27 && data[i + 2] === 0x28) {
        return { x: (x + 2) * canvas.clientWidth / width, y: (y + 2) * canvas.clientHeight / height };
      }
    }
  }
  return null;
}

// The user's scores, kept by name in the browser's local storage: a link,
// an example or a dropped file opens as a score of its own, so that nothing
// the user wrote is ever written over.
const SHELF_KEY = 'gakufu.scores';
// Where a single score was kept before there were several: taken in once.
const OLD_SCORE_KEY = 'gakufu.score';
const OLD_REWRITE_KEY = 'gakufu.rewrite';

// The end of a score file's name; a score named without one gets it for
// the files made from it.
export const SCORE_SUFFIX = '楽譜.txt';

// The page's guard around local storage, which a browser setting may
// block, or which may be full: the page works without it, and says when
// the score could not be kept.
export const pageStorage = {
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

export class Shelf {
  // `storage` is the page's guard around local storage: get(key) gives null
  // when nothing can be read, set(key, value) null when kept, else why not.
  constructor(storage) {
    this.storage = storage;
    this.scores = [];  // { id, name, fileName, text, rewrite }
    this.currentId = null;
    let kept = null;
    try {
      kept = JSON.parse(storage.get(SHELF_KEY) ?? 'null');
    } catch {
      kept = null;
    }
    if (kept && Array.isArray(kept.scores)) {
      this.scores = kept.scores.filter((s) => s && typeof s.text === 'string' && typeof s.name === 'string');
      this.currentId = kept.current;
    } else {
      const old = storage.get(OLD_SCORE_KEY);
      if (old !== null) this.add({ name: '楽譜', text: old, rewrite: storage.get(OLD_REWRITE_KEY) !== '0' });
    }
    if (!this.current && this.scores.length > 0) this.currentId = this.scores[0].id;
  }

  get current() {
    return this.scores.find((s) => s.id === this.currentId) ?? null;
  }

  // A name no other score has: "春", then "春 (2)", "春 (3)"…
  freeName(wanted) {
    const taken = new Set(this.scores.map((s) => s.name));
    if (!taken.has(wanted)) return wanted;
    for (let n = 2; ; ++n) if (!taken.has(`${wanted} (${n})`)) return `${wanted} (${n})`;
  }

  // A new score, made the current one; `fileName` names what is made from
  // it (the opened file's own name). Returns why it could not be kept, or
  // null.
  add({ name, fileName = null, text, rewrite = true }) {
    const id = `s${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;
    this.scores.push({ id, name: this.freeName(name), fileName, text, rewrite });
    this.currentId = id;
    return this.save();
  }

  select(id) {
    if (this.scores.some((s) => s.id === id)) this.currentId = id;
    return this.save();
  }

  // The current score's text and switch, as the user left them.
  update(text, rewrite) {
    const score = this.current;
    if (!score) return this.add({ name: '楽譜', text, rewrite });
    score.text = text;
    score.rewrite = rewrite;
    return this.save();
  }

  rename(name) {
    const score = this.current;
    const wanted = name.trim();
    if (!score || !wanted || wanted === score.name) return null;
    score.name = this.freeName(wanted);
    score.fileName = null;
    return this.save();
  }

  // Removes the current score; the one before it (or after) becomes the
  // current one.
  remove() {
    const index = this.scores.findIndex((s) => s.id === this.currentId);
    if (index < 0) return null;
    this.scores.splice(index, 1);
    this.currentId = this.scores[Math.max(0, index - 1)]?.id ?? null;
    return this.save();
  }

  // The file name outputs are named after: the opened file's, else the
  // score's name with 楽譜.txt.
  fileNameOf(score) {
    if (!score) return '';
    return score.fileName ?? `${score.name}${SCORE_SUFFIX}`;
  }

  save() {
    return this.storage.set(SHELF_KEY, JSON.stringify({ current: this.currentId, scores: this.scores }));
  }
}

// Conversion as you type: the score converted in the worker on every
// change (a preview only in its latest version), and the result of the
// text as it stands now for whatever plays, prints or downloads it.

export class Preview {
  // `source()` gives the score as it stands: { text, rewrite, title,
  // sheet } (title: the score's name, for its sheet music; sheet: whether
  // the staff is shown). `show(result)` puts a result on the page,
  // `failed(error)` hears of a conversion the worker could not make.
  constructor(converter, { source, show, failed }) {
    this.converter = converter;
    this.source = source;
    this.show = show;
    this.failed = failed;
    this.latest = null;  // { text, rewrite, result } of the last conversion shown
    // A file being opened: what is played or downloaded waits for its text.
    this.opening = Promise.resolve();
  }

  // The result of the last conversion shown, or null.
  get result() {
    return this.latest?.result ?? null;
  }

  // Converts the text as it stands; a newer edit makes this one give way.
  async refresh() {
    const { text, rewrite, title, sheet } = this.source();
    const result = await this.converter.convert({ text }, { rewrite, preview: true, sheet, title }).catch((error) => {
      this.failed(error);
      return null;
    });
    const now = this.source();
    if (!result || now.text !== text || now.rewrite !== rewrite) return;  // a newer one follows
    this.keep(text, rewrite, result);
  }

  // The result of the current text, converted now if the preview is behind.
  async current() {
    await this.opening;
    const { text, rewrite } = this.source();
    if (this.latest && this.latest.text === text && this.latest.rewrite === rewrite) return this.latest.result;
    return this.keep(text, rewrite, await this.converter.convert({ text }, { rewrite }));
  }

  // The current text's result with its sheet music, titled after the
  // score's name as it stands now.
  async withSheet() {
    await this.opening;
    const { text, rewrite, title, names } = this.source();
    return this.keep(text, rewrite, await this.converter.convert({ text }, { rewrite, sheet: names || true, title }));
  }

  // While `opened` (a file being opened) is under way, the current
  // result waits for it.
  waitFor(opened) {
    this.opening = opened.catch(() => {});
  }

  keep(text, rewrite, result) {
    this.latest = { text, rewrite, result };
    this.show(result);
    return result;
  }
}

// Playing the score: Play, "カーソルから" and Stop, a start that waits for
// the sound bank, and while the music plays the notes sounding marked in
// the text, on the roll and on the staff.
import { bankText, mapRanges, noteRanges, soundingRanges, staffOffset } from './playback.js';

export class Performer {
  // `page` holds what playing acts on: player, roll, staff, editor,
  // converter, preview (the current result), rewrite() (the switch),
  // staffShown() and the elements `playButton` and `bank`.
  constructor(page) {
    this.page = page;
    // The notes' text ({ from, to }, playback.js) while the player runs.
    this.ranges = null;
    // Each press of Play or Stop; a start still waiting (for the sound
    // bank) gives way to a later press.
    this.ticket = 0;
    this.waiting = false;
    this.follow = this.follow.bind(this);
  }

  get active() {
    return this.ranges !== null;
  }

  // The notes being played keep their own text through the edits.
  edited(changes) {
    if (this.ranges) mapRanges(this.ranges, changes);
  }

  showBank(state) {
    this.page.bank.textContent = bankText(state, this.page.player.loaded, this.waiting);
    document.body.classList.toggle('bank-ready', state === 'ready');
  }

  async play(fromCaret) {
    const { player, roll, staff, editor, converter, preview } = this.page;
    this.stop();
    const ticket = this.ticket;
    // From the caret, the core plays from the note at the caret (or the
    // next one), every part from that moment, as a start marker before
    // that note would; the text is left as it is.
    const result = fromCaret
      ? await converter.convert({ text: editor.text() }, { rewrite: this.page.rewrite(), startAt: editor.caret() })
      : await preview.current();
    if (result.tracks.length === 0) return;
    if (!player.sequencer) {
      // Pressed before the sound bank has arrived: it plays once it has.
      this.waiting = true;
      this.showBank('loading');
      try {
        await player.ready;
      } catch {
        // said by the bank's state
      }
      this.waiting = false;
      if (ticket !== this.ticket) return;
    }
    if (this.page.staffShown()) await staff.time();
    if (ticket !== this.ticket) return;
    this.ranges = noteRanges(editor.doc, result.notes);
    this.ranges.staffOffset = staffOffset(result, fromCaret, (at) => staff.onsetOf(at));
    roll.show(result);
    try {
      await player.play(result.midi);
    } catch (error) {
      console.error(error);
      this.ranges = null;
      this.page.bank.textContent = '音源を読み込めなかったため、再生できません。';
      return;
    }
    document.body.classList.add('is-playing');
    this.page.playButton.setAttribute('aria-pressed', 'true');
    requestAnimationFrame(this.follow);
  }

  // Plays a text alone (an example of the help), whatever the score holds.
  async playText(value) {
    const { player, converter } = this.page;
    this.stop();
    const ticket = this.ticket;
    const result = await converter.convert({ text: value }, { rewrite: this.page.rewrite() });
    if (ticket !== this.ticket || result.tracks.length === 0) return;
    try {
      await player.ready;
      if (ticket !== this.ticket) return;
      await player.play(result.midi);
    } catch (error) {
      console.error(error);
    }
  }

  stop() {
    const { player, roll, staff, editor, preview } = this.page;
    ++this.ticket;
    if (this.waiting) {
      this.waiting = false;
      this.showBank('loading');
    }
    player.stop();
    this.ranges = null;
    document.body.classList.remove('is-playing');
    this.page.playButton.setAttribute('aria-pressed', 'false');
    roll.drawCursor(undefined);
    staff.clearPlaying();
    editor.markPlaying([]);
    // The roll showed what sounded: it catches up with the text.
    if (preview.result && roll.notes !== preview.result.notes) roll.show(preview.result);
  }

  // The notes sounding now, marked in the text, and the cursor on the roll.
  follow() {
    const { player, roll, staff, editor } = this.page;
    if (!this.ranges) return;
    if (!player.playing) {
      this.stop();
      return;
    }
    const now = player.time;
    roll.drawCursor(now);
    if (this.page.staffShown() && this.ranges.staffOffset !== null) staff.markPlaying(now * 1000 + this.ranges.staffOffset);
    editor.markPlaying(soundingRanges(this.ranges, roll.starts, roll.ends, now, editor.doc.length));
    requestAnimationFrame(this.follow);
  }
}

// The page's script API (window.gakufu), for tests and for pages that
// embed the playground: conversion through the page's own worker, the
// score's text, the caret, playing. Made from what the page hands over,
// so that it holds no state of its own.

// A score for the worker: text (a string) or the raw bytes of a score file
// (a Uint8Array, an ArrayBuffer or an array of bytes) as a Uint8Array.
export function scoreInput(input) {
  return typeof input === 'string' ? { text: input } : { bytes: new Uint8Array(input) };
}

// `page` holds the page's parts: converter, player, text(), setText(text),
// caret() ({ line, column } from 1), outputName(), play(fromCaret), stop(),
// playing() (whether the page is playing), playingText() (the marked
// notes' text) and renderAudio(onProgress).
export function scriptApi(page) {
  return {
    // startAt ({ line, column }) plays from that place; the findings come
    // every one, as the program reports them.
    async convert(input, { rewrite = true, startAt = null } = {}) {
      const { midi, tracks, notes, findings, milliseconds } =
        await page.converter.convert(scoreInput(input), { rewrite, startAt, allFindings: true });
      return { midi, tracks, notes: Array.from({ length: notes.count }, (_, i) => notes.at(i)), findings, milliseconds };
    },
    getText: () => page.text(),
    setText: (value) => page.setText(String(value)),
    // The MIDI file's name for the score being shown.
    outputName: () => page.outputName(),
    get caret() {
      return page.caret();
    },
    play: () => page.play(false),
    playFromCaret: () => page.play(true),
    stop: () => page.stop(),
    get playing() {
      return page.playing();
    },
    get playingText() {
      return page.playingText();
    },
    soundBankReady: page.player.ready,
    // The loudest sample the synthesizer puts out at this moment.
    get level() {
      return page.player.level;
    },
    renderAudio: (onProgress) => page.renderAudio(onProgress),
  };
}

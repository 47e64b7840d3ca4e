// Sound: the General MIDI synthesizer in an audio worklet, fed by its
// sequencer for playing, and an offline render of the same synthesizer for
// the WAV file.

const PROCESSOR_URL = 'spessasynth_processor.min.js';
const BANK_URL = 'gakufu.sf3';
const RENDER_RATE = 44100;
// Room after the last note for its release and the reverb to die away.
const RENDER_TAIL_SECONDS = 2;
// How often an offline render tells how far it has come.
const PROGRESS_STEP_SECONDS = 10;

export class Player {
  constructor() {
    this.bank = null;
    this.sequencer = null;
    this.loaded = 0;  // the share of the bank that has arrived
    this.onState = () => {};
    // The bank is fetched as soon as the page opens; the page is usable
    // long before it has arrived.
    this.ready = this.load();
    this.ready.catch(() => this.onState('failed'));
    // Sound plays with an iPhone's or iPad's ringer switched off, as music
    // does.
    if (navigator.audioSession) navigator.audioSession.type = 'playback';
  }

  // Safari lets sound start only while a person's tap, click or key is
  // being handled, and not after the page has waited for anything: the
  // page calls this at once on each of them (the first makes the audio
  // context, if the sound bank has not made it yet).
  unlock() {
    try {
      this.context ??= new AudioContext();
      if (this.context.state !== 'running') this.context.resume().catch(() => {});
    } catch {
      // No sound here: the bank's state says so when it is loaded.
    }
  }

  async load() {
    // The synthesizer's code comes in its own file, after the page is up.
    const [lib, core] = await Promise.all([import('spessasynth_lib'), import('spessasynth_core')]);
    this.lib = lib;
    this.core = core;
    const { Sequencer, WorkletSynthesizer } = lib;
    const response = await fetch(BANK_URL);
    if (!response.ok) throw new Error(`sound bank: ${response.status}`);
    this.bank = await this.readBank(response);
    this.context ??= new AudioContext();
    await this.context.audioWorklet.addModule(PROCESSOR_URL);
    this.synth = new WorkletSynthesizer(this.context);
    this.synth.connect(this.context.destination);
    this.analyser = this.context.createAnalyser();
    this.analyser.fftSize = 256;
    this.synth.connect(this.analyser);
    // The worklet takes the buffer over; the page keeps its own copy for
    // offline renders.
    await this.synth.soundBankManager.addSoundBank(this.bank.slice(0), 'main');
    await this.synth.isReady;
    this.sequencer = new Sequencer(this.synth, { skipToFirstNoteOn: false });
    this.sequencer.loopCount = 0;
    this.onState('ready');
  }

  // The bank's bytes, telling how far they have come (20 MB take a while
  // on a school's network).
  async readBank(response) {
    const total = Number(response.headers.get('content-length')) || 0;
    if (!total || !response.body) return response.arrayBuffer();
    const bytes = new Uint8Array(total);
    const reader = response.body.getReader();
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (received + value.length > total) return new Blob([bytes.subarray(0, received), value]).arrayBuffer();
      bytes.set(value, received);
      received += value.length;
      this.loaded = received / total;
      this.onState('loading');
    }
    return bytes.buffer.slice(0, received);
  }

  get playing() {
    return this.sequencer !== null && !this.sequencer.paused && !this.sequencer.isFinished;
  }

  async play(midi) {
    await this.ready;
    await this.context.resume();
    this.synth.stopAll(true);
    this.sequencer.loadNewSongList([{ binary: midi.slice().buffer, fileName: 'score.mid' }]);
    this.sequencer.play();
  }

  stop() {
    if (!this.sequencer) return;
    this.sequencer.pause();
    this.synth.stopAll(true);
  }

  // The loudest sample of the output's latest moment (0 is silence).
  get level() {
    if (!this.analyser) return 0;
    const samples = new Float32Array(this.analyser.fftSize);
    this.analyser.getFloatTimeDomainData(samples);
    return samples.reduce((peak, v) => Math.max(peak, Math.abs(v)), 0);
  }

  // Seconds from the start of the piece, while playing.
  get time() {
    return this.sequencer ? this.sequencer.currentHighResolutionTime : 0;
  }

  // The whole piece rendered offline, with the same synthesizer and bank;
  // `onProgress` hears the share done (0 to 1) every few seconds of music.
  async render(midi, seconds, onProgress = null) {
    await this.ready;
    const length = Math.ceil((seconds + RENDER_TAIL_SECONDS) * RENDER_RATE);
    const context = new OfflineAudioContext({ numberOfChannels: 2, sampleRate: RENDER_RATE, length });
    const total = length / RENDER_RATE;
    if (onProgress) {
      for (let t = PROGRESS_STEP_SECONDS; t < total; t += PROGRESS_STEP_SECONDS) {
        context.suspend(t).then(() => {
          onProgress(t / total);
          context.resume();
        });
      }
    }
    await context.audioWorklet.addModule(PROCESSOR_URL);
    const synth = new this.lib.WorkletSynthesizer(context);
    synth.connect(context.destination);
    await synth.startOfflineRender({
      midiSequence: this.core.BasicMIDI.fromArrayBuffer(midi.slice().buffer, 'score.mid'),
      soundBankList: [{ bankOffset: 0, soundBankBuffer: this.bank.slice(0) }],
      loopCount: 0,
      sequencerOptions: { skipToFirstNoteOn: false },
    });
    return context.startRendering();
  }

  toWav(audioBuffer) {
    return this.lib.audioBufferToWav(audioBuffer);
  }
}

// The help beside the text: the notation as a beginner needs it, each
// piece with an example that one click puts at the caret and one click
// plays. The names and the command words, with what each does, its values
// and its example, come from the core's own tables, so the help cannot
// disagree with the conversion.
import { commandText } from './completion.js';

// Each section: a title, a few words, and examples [text, what it does].
const SECTIONS = [
  ['音符', 'ど れ み ふぁ（ふ） そ ら し。カタカナでも、c d e f g a b でも書けます。', [
    ['どれみふぁそらし', 'ドレミファソラシ'],
  ]],
  ['長さ', '音符のすぐ後に数字。1 全音符、2 ２分、4 ４分、8 ８分（書かないとき）、16、32。後に 5 で付点、3 で３連符。', [
    ['ど4れ8み8ふぁ2', '４分、８分、８分、２分'],
    ['そ45ふぁ8み2', '付点４分と８分'],
    ['ど3れ3み3ふぁ2', '８分の３連符'],
  ]],
  ['オクターブ', 'あ（上）で１オクターブ上、だ（下）で下。おく4 のように番号でも（おく5 がはじめ）。', [
    ['どみそ あど だど', '高いドへ上がって、もどる'],
    ['おく4 どみそ', '１オクターブ低く'],
  ]],
  ['休符・タイ・和音', '休（または R）は休符。ー（+）で長さをつなぐ。0 で次の音と同時に鳴らす。＝ で切らずに鳴らす。', [
    ['ど4休4ど4ー4', '休んで、のばす'],
    ['ど20み20そ2', 'ドミソの和音'],
    ['ど#4し♭4', 'シャープとフラット'],
  ]],
  ['小節線', '「|」は小節線。鳴り方は変わりませんが、五線譜の小節がそろいます。', [
    ['ど4れ4み4ふぁ4|そ1|', '２小節'],
    ['ど4れ4み4|ふぁ25|', '３拍ずつの小節（４分の３拍子）'],
  ]],
  ['パート', '「ぱーと」と番号（1〜16）だけの行から、そのパート。パートは同時に鳴ります。ぱーと10 はドラム。', [
    ['ぱーと1\nど2み2\nぱーと2\nだ ど1\n', '２つのパート'],
  ]],
  ['フレーズ', '＊1「…」で覚えて（覚えるときも鳴ります）、＊1「同」でくり返します。番号は 1〜64。', [
    ['＊1「どれみ」＊1「同」', 'どれみを２回'],
  ]],
  ['コメント', '（ ）の中は読まれません。「ここから読まない」から「ここまで」の行も読まれません。', [
    ['（ここはメモ）どれみ', 'メモを書く'],
  ]],
  ['途中から', 'S を書くと、そこから演奏が始まります（カーソルからの再生もできます）。', [
    ['どれみ S ふぁそら', 'ふぁから鳴らす'],
  ]],
];

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  node.append(...children);
  return node;
}

export class Help {
  // `insert(text)` puts text at the caret; `play(text)` plays it alone;
  // `hintShown(kind)` and `showHint(kind, shown)` read and set whether a
  // kind of hint is shown.
  constructor(panel, { insert, play, hintShown = () => true, showHint = () => {} }) {
    this.panel = panel;
    this.insert = insert;
    this.play = play;
    this.hintShown = hintShown;
    this.showHint = showHint;
    this.filled = false;
  }

  // Each kind of hint the check gives, what mends it, and its switch.
  hintKinds(hints) {
    const items = hints.map(({ kind, title, fix }) => {
      const box = element('input', { type: 'checkbox', 'data-kind': kind });
      box.checked = this.hintShown(kind);
      box.addEventListener('change', () => this.showHint(kind, box.checked));
      return element('li', {}, element('label', {}, box, element('b', {}, title)), element('span', { class: 'what' }, fix));
    });
    return [element('h3', {}, 'ヒント'),
      element('p', {}, '気づいたことの「ヒント」は、書いたとおりに鳴るけれど、思ったとおりではないかもしれない所です。種類ごとに、出すかどうかを選べます。'),
      element('ul', { class: 'hint-kinds' }, ...items)];
  }

  example(text, what) {
    const insert = element('button', { class: 'insert', title: 'カーソルの位置に入れる' }, text.replace(/\n/g, ' ⏎ '));
    insert.addEventListener('click', () => this.insert(text));
    const play = element('button', { class: 'play-example', 'aria-label': `「${what}」を鳴らす`, title: '鳴らす' }, '▶');
    play.addEventListener('click', () => this.play(text));
    return element('li', {}, insert, play, element('span', { class: 'what' }, what));
  }

  // Fills the panel once, with the core's words.
  fill(words) {
    if (this.filled) return;
    this.filled = true;
    const parts = [];
    for (const [title, text, examples] of SECTIONS) {
      parts.push(element('h3', {}, title), element('p', {}, text),
        element('ul', { class: 'examples' }, ...examples.map(([t, w]) => this.example(t, w))));
    }
    // Every command word, with what it does and an example, from the
    // core's one table of them.
    const commands = words.commands.map((command) => this.example(command.example ?? command.word, commandText(command)));
    parts.push(element('h3', {}, 'コマンド'),
      element('p', {}, '音符と音符の間に、ことばと数字を書きます。範囲の外の数字は何もしません。'),
      element('ul', { class: 'examples' }, ...commands));
    const names = (title, text, list) => {
      const items = list.map(({ label, insert, detail }) => {
        const button = element('button', { class: 'word', title: detail }, label);
        button.addEventListener('click', () => this.insert(insert));
        return button;
      });
      return [element('h3', {}, title), element('p', {}, text), element('div', { class: 'words' }, ...items)];
    };
    parts.push(...names('楽器の名前', '名前を書くと、その楽器になります（クリックでカーソルの位置に入れます）。',
      words.instruments.map(({ name, program }) => ({ label: name, insert: name, detail: `楽器${program}` }))));
    parts.push(...names('コードネーム', '全角の英字で書くと、その和音になります。長さは後に（Ｃ2）。',
      words.chords.map((name) => ({ label: name, insert: name, detail: name }))));
    parts.push(...names('ドラム（ぱーと10）', 'ぱーと10 では、音の名前で打楽器を鳴らします。※ のものは、「楽器名・コード名を書き換える」を切ると使えます（楽器の名前をふくむため）。',
      words.drums.map(({ name, key, without_rewriting: off }) => ({ label: off ? `${name}※` : name, insert: name, detail: `打楽器 ${key}` }))));
    if (words.hints) parts.push(...this.hintKinds(words.hints));
    parts.push(element('p', { class: 'guide' }, 'くわしくは ', element('a', { href: 'QZ操作ガイド.txt', target: '_blank' }, '操作ガイド'), ' を見てください。'));
    this.panel.querySelector('.help-body').replaceChildren(...parts);
  }
}

// The share link: the score and the rewrite switch in the address's
// fragment, compressed, so the link works on any copy of the page and the
// score never reaches a server; and the link onto the clipboard.
const SCORE_KEY = 's';
const REWRITE_KEY = 'r';

async function pipe(bytes, stream) {
  const output = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(output).arrayBuffer());
}

function toBase64Url(bytes) {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

export async function toShareFragment(text, rewrite) {
  const packed = await pipe(new TextEncoder().encode(text), new CompressionStream('deflate-raw'));
  return `${REWRITE_KEY}=${rewrite ? 1 : 0}&${SCORE_KEY}=${toBase64Url(packed)}`;
}

// Why a link's score was not opened.
export class RefusedLink extends Error {
  constructor(reason) {
    super(reason);
    this.reason = reason;  // 'too-large' or 'corrupt'
  }
}

// The inflated score is read a piece at a time and given up past
// `maxCharacters`: a link of a few kilobytes can inflate to gigabytes.
async function inflate(bytes, maxCharacters) {
  // No character takes more than four bytes of UTF-8.
  const maxBytes = maxCharacters * 4;
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const pieces = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > maxBytes) {
      await reader.cancel();
      throw new RefusedLink('too-large');
    }
    pieces.push(value);
  }
  const text = new TextDecoder().decode(await new Blob(pieces).arrayBuffer());
  let characters = 0;
  for (const _ of text) if (++characters > maxCharacters) throw new RefusedLink('too-large');
  return text;
}

// Why a link's score was not opened, in words.
export function refusalText(error) {
  return error instanceof RefusedLink && error.reason === 'too-large'
    ? '共有リンクの楽譜が長すぎるため、開きませんでした。'
    : '共有リンクが壊れているため、楽譜を開けませんでした。';
}

// { text, rewrite }, or null when the fragment holds no score; a score
// that cannot be read, or is longer than `maxCharacters`, is refused
// (RefusedLink).
export async function fromShareFragment(fragment, maxCharacters) {
  const fields = new URLSearchParams(fragment);
  if (!fields.has(SCORE_KEY)) return null;
  let packed;
  try {
    packed = fromBase64Url(fields.get(SCORE_KEY));
  } catch {
    throw new RefusedLink('corrupt');
  }
  const text = await inflate(packed, maxCharacters).catch((error) => {
    throw error instanceof RefusedLink ? error : new RefusedLink('corrupt');
  });
  return { text, rewrite: fields.get(REWRITE_KEY) !== '0' };
}

// The link (`made`, the promise of its text) onto the clipboard. Safari
// lets a page write there only during the click itself, while the link is
// still being compressed: it is handed over as the promise of its text,
// where the browser takes one.
export function copyLink(made) {
  const clipboard = navigator.clipboard;
  if (!clipboard) return;
  const plain = () => made.then((url) => clipboard.writeText(url)).catch(() => {});
  if (!window.ClipboardItem || !clipboard.write) {
    plain();
    return;
  }
  const item = new ClipboardItem({ 'text/plain': made.then((url) => new Blob([url], { type: 'text/plain' })) });
  clipboard.write([item]).catch(plain);
}

// The share link: the score and the rewrite switch in the address's
// fragment, compressed, so the link works on any copy of the page and the
// score never reaches a server.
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

// { text, rewrite }, or null when the fragment holds no score.
export async function fromShareFragment(fragment) {
  const fields = new URLSearchParams(fragment);
  if (!fields.has(SCORE_KEY)) return null;
  const bytes = await pipe(fromBase64Url(fields.get(SCORE_KEY)), new DecompressionStream('deflate-raw'));
  return { text: new TextDecoder().decode(bytes), rewrite: fields.get(REWRITE_KEY) !== '0' };
}

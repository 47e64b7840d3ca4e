// Decoding a score file's raw bytes into text by the program's own rules:
// a UTF-8 or UTF-16 byte-order mark decides; otherwise text that is valid
// UTF-8 throughout with at least one multi-byte character is UTF-8, and
// anything else is Shift-JIS (code page 932). Undecodable bytes become
// U+FFFD one byte at a time, as the program's converters make them.

const REPLACEMENT = 0xfffd;

// The length of the valid UTF-8 sequence at bytes[i] and its code point,
// or length 0.
function utf8SequenceAt(bytes, i) {
  const lead = bytes[i];
  if (lead < 0x80) return [1, lead];
  let length;
  let value;
  let minimum;
  if ((lead & 0xe0) === 0xc0) [length, value, minimum] = [2, lead & 0x1f, 0x80];
  else if ((lead & 0xf0) === 0xe0) [length, value, minimum] = [3, lead & 0x0f, 0x800];
  else if ((lead & 0xf8) === 0xf0) [length, value, minimum] = [4, lead & 0x07, 0x10000];
  else return [0, 0];
  if (i + length > bytes.length) return [0, 0];
  for (let k = 1; k < length; ++k) {
    if ((bytes[i + k] & 0xc0) !== 0x80) return [0, 0];
    value = (value << 6) | (bytes[i + k] & 0x3f);
  }
  if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return [0, 0];
  return [length, value];
}

// Code points gathered into a string a block at a time (a score can be
// large; fromCodePoint takes only so many arguments).
class CodePoints {
  constructor() {
    this.parts = [];
    this.block = [];
  }
  push(c) {
    this.block.push(c);
    if (this.block.length === 8192) this.flush();
  }
  flush() {
    this.parts.push(String.fromCodePoint(...this.block));
    this.block = [];
  }
  text() {
    this.flush();
    return this.parts.join('');
  }
}

function decodeUtf8Lenient(bytes) {
  const out = new CodePoints();
  for (let i = 0; i < bytes.length; ) {
    const [length, c] = utf8SequenceAt(bytes, i);
    if (length === 0) {
      out.push(REPLACEMENT);
      ++i;
    } else {
      out.push(c);
      i += length;
    }
  }
  return out.text();
}

function decodeUtf16(bytes, bigEndian) {
  const out = new CodePoints();
  const unit = (k) => (bigEndian ? (bytes[k] << 8) | bytes[k + 1] : (bytes[k + 1] << 8) | bytes[k]);
  let i = 0;
  for (; i + 1 < bytes.length; i += 2) {
    const u = unit(i);
    if (u >= 0xd800 && u <= 0xdbff && i + 3 < bytes.length) {
      const low = unit(i + 2);
      if (low >= 0xdc00 && low <= 0xdfff) {
        out.push(0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
        i += 2;
        continue;
      }
    }
    out.push(u >= 0xd800 && u <= 0xdfff ? REPLACEMENT : u);
  }
  if (i < bytes.length) out.push(REPLACEMENT);
  return out.text();
}

function isCp932Lead(b) {
  return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

// Every two-byte character of code page 932, by lead * 256 + trail (0 where
// none), taken once from the browser's Shift-JIS decoder: on the two-byte
// pairs it gives just what the system converters give.
let cp932Pairs = null;
function cp932PairTable() {
  if (cp932Pairs) return cp932Pairs;
  cp932Pairs = new Uint16Array(256 * 256);
  const decoder = new TextDecoder('shift_jis');
  const pair = new Uint8Array(2);
  for (let lead = 0x81; lead <= 0xfc; ++lead) {
    if (!isCp932Lead(lead)) continue;
    pair[0] = lead;
    for (let trail = 0x40; trail <= 0xfc; ++trail) {
      pair[1] = trail;
      const s = decoder.decode(pair);
      if (s.length === 1 && s.charCodeAt(0) !== REPLACEMENT) cp932Pairs[lead * 256 + trail] = s.charCodeAt(0);
    }
  }
  return cp932Pairs;
}

export function decodeCp932(bytes) {
  const out = new CodePoints();
  let pairs = null;
  for (let i = 0; i < bytes.length; ) {
    const b = bytes[i];
    if (b < 0x80) {
      out.push(b);
      ++i;
    } else if (b >= 0xa1 && b <= 0xdf) {
      out.push(0xff61 + (b - 0xa1));  // half-width katakana
      ++i;
    } else {
      pairs ??= cp932PairTable();
      const c = isCp932Lead(b) && i + 1 < bytes.length ? pairs[b * 256 + bytes[i + 1]] : 0;
      if (c !== 0) {
        out.push(c);
        i += 2;
      } else {
        // A byte that starts no character here: it alone is replaced, and
        // the byte after it is read afresh.
        out.push(REPLACEMENT);
        ++i;
      }
    }
  }
  return out.text();
}

export function decodeScoreBytes(bytes) {
  const startsWith = (...prefix) => prefix.every((b, k) => bytes[k] === b);
  if (bytes.length >= 3 && startsWith(0xef, 0xbb, 0xbf)) return decodeUtf8Lenient(bytes.subarray(3));
  if (bytes.length >= 2 && startsWith(0xff, 0xfe)) return decodeUtf16(bytes.subarray(2), false);
  if (bytes.length >= 2 && startsWith(0xfe, 0xff)) return decodeUtf16(bytes.subarray(2), true);
  // Plain ASCII reads the same either way.
  if (bytes.some((b) => b >= 0x80)) {
    try {
      return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
    } catch {
      // not UTF-8: an old editor's Shift-JIS
    }
  }
  return decodeCp932(bytes);
}

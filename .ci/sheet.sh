#!/usr/bin/env bash
# Sheet music read back by programs nobody here wrote: MuseScore 3 (its
# MIDI export against gakufu's own file, and a PDF of each example),
# LilyPond's musicxml2ly and the Verovio toolkit, on every example, every
# fuzz-corpus score and a few hundred random scores.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/need-packages.sh musescore3 lilypond python3-mido
command -v npm >/dev/null || tools/need-packages.sh nodejs npm
[ -x build/default/src/app/gakufu ] && [ -x build/default/tests/write_random_scores ] || {
  cmake --preset default >/dev/null
  cmake --build --preset default --target gakufu write_random_scores
}
folder=build/sheet-readers
rm -rf "$folder"
mkdir -p "$folder"
cp examples/*楽譜.txt "$folder"/
# A corpus file's first byte is the fuzzer's choice of switches (bit 0:
# rewrite names); a name starting with "#" is read without rewriting.
for input in fuzz/corpus/*; do
  name=$(basename "$input")
  name=${name%楽譜.txt}
  flags=$(head -c1 "$input" | od -An -tu1 | tr -d ' ')
  [ $((flags & 1)) -eq 1 ] && prefix="" || prefix="#"
  tail -c +2 "$input" > "$folder/${prefix}corpus-${name%.txt}楽譜.txt"
done
build/default/tests/write_random_scores 300 "$folder"
/usr/bin/python3 tests/e2e/sheet_readers.py build/default/src/app/gakufu "$folder" \
  --pdf $(cd examples && ls *楽譜.txt)
# Verovio reads the same files (the page's own engraver, from its pinned
# npm package).
if ! cmp -s web/package-lock.json web/node_modules/.gakufu-installed-lock; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json web/node_modules/.gakufu-installed-lock
fi
node web/tests/verovio_check.mjs "$folder"

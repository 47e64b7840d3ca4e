#!/usr/bin/env bash
# Makes data/windows/gakufu.ico, the Windows program's icon, from the
# scalable icon data/icons/gakufu.svg: every size Explorer asks for at 100
# to 200 % scaling, the small ones as bitmaps, 256 as PNG. The result is
# committed, so that building the program needs no image tools; run this
# again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/need-packages.sh librsvg2-bin icoutils

work=$(mktemp -d /tmp/gakufu-icon.XXXXXX)
trap 'rm -rf "$work"' EXIT
bitmaps=()
for size in 16 20 24 32 40 48 64; do
  rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" data/icons/gakufu.svg
  bitmaps+=("$work/$size.png")
done
rsvg-convert -w 256 -h 256 -o "$work/256.png" data/icons/gakufu.svg
icotool -c -o data/windows/gakufu.ico "${bitmaps[@]}" -r "$work/256.png"
echo "Wrote data/windows/gakufu.ico"

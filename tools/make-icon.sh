#!/usr/bin/env bash
# Makes data/windows/gakufu.ico, the Windows program's icon, from the
# scalable icon data/icons/gakufu.svg: every size Explorer asks for at 100
# to 200 % scaling, the small ones as bitmaps, 256 as PNG; and the
# installer's pictures from the same SVG: wizard.bmp (164x314, beside the
# welcome and finish pages) and header.bmp (150x57, at the top of the
# others), 24-bit bitmaps as NSIS wants them. The results are committed,
# so that building the program and the installer needs no image tools;
# run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/need-packages.sh librsvg2-bin icoutils imagemagick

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

# The pictures: the icon on the paper colour of its sheet, a quiet blue
# band below it, as the pages' own colours are plain.
rsvg-convert -w 112 -h 112 -o "$work/wizard-icon.png" data/icons/gakufu.svg
convert -size 164x314 gradient:'#fdfcf7-#dfe6f2' \
  "$work/wizard-icon.png" -gravity north -geometry +0+56 -composite \
  -fill '#5a5a66' -draw 'rectangle 0,308 164,314' \
  -alpha off -type TrueColor BMP3:data/windows/wizard.bmp
rsvg-convert -w 48 -h 48 -o "$work/header-icon.png" data/icons/gakufu.svg
convert -size 150x57 xc:white "$work/header-icon.png" -gravity east \
  -geometry +8+0 -composite -alpha off -type TrueColor BMP3:data/windows/header.bmp
echo "Wrote data/windows/wizard.bmp and header.bmp"

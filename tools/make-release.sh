#!/usr/bin/env bash
# Builds the Windows release: a zip with gakufu.exe, gakufu-check.cmd, the
# operation guide, a read-me, the licence with the third-party notices and
# the example scores, ready to unpack anywhere, and a per-user installer
# with the same files (Debian's nsis builds it).
# Usage: tools/make-release.sh   (writes gakufu-VERSION-windows-x64.zip and
#                                 gakufu-VERSION-setup.exe in build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tools/need-packages.sh cmake ninja-build googletest g++-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 python3 nsis

cmake --preset windows >/dev/null
cmake --build --preset windows --target gakufu
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)

stage=$(mktemp -d /tmp/gakufu-release.XXXXXX)
trap 'rm -rf "$stage"' EXIT
package=$stage/gakufu
mkdir -p "$package/見本"

x86_64-w64-mingw32-strip -o "$package/gakufu.exe" build/windows/src/app/gakufu.exe
cp data/windows/gakufu-check.cmd "$package/gakufu-check.cmd"

# Texts for Notepad: UTF-8 with a byte-order mark and CR LF line ends.
# Every Notepad since Windows XP reads that whatever the system's code
# page, and gakufu reads the example scores in it as well.
to_windows_text() {  # SOURCE TARGET
  { printf '\xEF\xBB\xBF'; sed -e 's/\r$//' -e 's/$/\r/' "$1"; } >"$2"
}
tools/platform-text.sh windows data/QZ操作ガイド.txt "$stage/guide.txt"
to_windows_text "$stage/guide.txt" "$package/QZ操作ガイド.txt"
to_windows_text docs/windows/はじめにお読みください.txt "$package/はじめにお読みください.txt"
to_windows_text LICENSE "$package/LICENSE.txt"
to_windows_text THIRD-PARTY-NOTICES.txt "$package/THIRD-PARTY-NOTICES.txt"
for score in examples/*楽譜.txt; do
  to_windows_text "$score" "$package/見本/$(basename "$score")"
done

mkdir -p build/release
zip=$root/build/release/gakufu-$version-windows-x64.zip
rm -f "$zip"
# Python's zipfile marks the Japanese names as UTF-8 in the archive, which
# Explorer's zip folders read correctly.
(cd "$stage" && python3 - "$zip" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for folder, _, names in sorted(os.walk("gakufu")):
        for name in sorted(names):
            z.write(os.path.join(folder, name))
PY
)
echo "Wrote $zip"

# The uninstaller removes each example score as it was installed, with
# the MIDI file that playing it left beside it; an example the user edited
# stays, with its MIDI file, and a score of the user's is never named.
examples=$stage/examples.nsh
for score in "$package/見本/"*楽譜.txt; do
  name=$(basename "$score")
  printf '!insertmacro RemoveIfUnchanged "見本\\%s"\n${If} $0 == 1\n  Delete "$INSTDIR\\見本\\%s"\n${EndIf}\n' \
    "$name" "${name%楽譜.txt}演奏.mid"
done >"$examples"
# The licence page's box wraps lines itself: one line a paragraph, so
# that the text is not broken twice.
awk 'NF { line = line (line == "" ? "" : " ") $0; next }
     { print line; print ""; line = "" }
     END { if (line != "") print line }' LICENSE | sed 's/$/\r/' >"$stage/licence-page.txt"
setup=$root/build/release/gakufu-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$package" \
  -DPICTURES="$root/data/windows" -DOUTFILE="$setup" \
  -DEXAMPLES_LIST="$examples" -DLICENCE_PAGE="$stage/licence-page.txt" \
  data/windows/installer.nsi
echo "Wrote $setup"

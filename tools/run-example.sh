#!/usr/bin/env bash
# Builds gakufu and converts the bundled example score examples/春楽譜.txt
# into examples/春演奏.mid, which is then opened where a desktop is there.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/need-packages.sh cmake ninja-build g++ libgtest-dev
cmake --preset default >/dev/null
cmake --build --preset default --target gakufu
switch=""
# Without a desktop there is nothing to play the file with: write it only.
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || switch="!"
rm -f examples/春演奏.mid
# A desktop without a MIDI player still gets the file: gakufu then says it
# could not start a player, and the file is there all the same.
./build/default/src/app/gakufu "${switch}examples/春楽譜.txt" || true
[ -f examples/春演奏.mid ]
echo "Wrote examples/春演奏.mid"

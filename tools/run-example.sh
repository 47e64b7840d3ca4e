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
./build/default/src/app/gakufu "${switch}examples/春楽譜.txt"
echo "Wrote examples/春演奏.mid"

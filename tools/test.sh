#!/usr/bin/env bash
# Builds gakufu and runs every test. With --sanitize, the same tests are
# built and run under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
[ "${1:-}" = "--sanitize" ] && preset=sanitize
tools/need-packages.sh cmake ninja-build g++ libgtest-dev python3-mido \
  fluidsynth timgm6mb-soundfont
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"

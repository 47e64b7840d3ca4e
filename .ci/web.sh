#!/usr/bin/env bash
# The browser playground's tests: the page built and served, then driven in
# Debian's Chromium, against the native program's output.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/need-packages.sh chromium fonts-ipafont-gothic python3
bash tools/build-web.sh
[ -x build/default/src/app/gakufu ] || {
  cmake --preset default >/dev/null
  cmake --build --preset default --target gakufu
}
node web/tests/page.test.mjs
node web/tests/staff.test.mjs

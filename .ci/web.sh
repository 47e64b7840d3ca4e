#!/usr/bin/env bash
# The browser playground's tests: the page built, its modules' own logic
# tested in Node, then the page served and driven in Debian's Chromium, and
# beside it in Firefox ESR and WebKitGTK (the engine of Safari on iPads),
# against the native program's output.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/need-packages.sh chromium firefox-esr webkit2gtk-driver xvfb fonts-ipafont-gothic python3
bash tools/build-web.sh
[ -x build/default/src/app/gakufu ] || {
  cmake --preset default >/dev/null
  cmake --build --preset default --target gakufu
}
# Its modules' logic in Node (web/tests/unit), once npm ci has put the
# packages they use in place.
node --test web/tests/unit/
node web/tests/page.test.mjs
node web/tests/staff.test.mjs
node web/tests/staff-cut.test.mjs
# The same tests on each engine; screenshots at an iPad's sizes go to
# build/web-screens.
node web/tests/engines.test.mjs chromium firefox webkit

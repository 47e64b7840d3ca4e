#!/usr/bin/env bash
# Builds the browser playground under build/web: the core as WebAssembly
# (emscripten), the page's bundles (npm packages pinned in
# web/package-lock.json) and the sound bank, made from Debian's FluidR3 GM
# with sf3convert (16 MB instead of 140; made here, never committed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/need-packages.sh cmake ninja-build emscripten fluid-soundfont-gm sf3convert librsvg2-bin
command -v npm >/dev/null || tools/need-packages.sh nodejs npm

# Debian's emcc needs its JavaScript tools from Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j2

# npm ci only when the lockfile differs from the one last installed.
if ! cmp -s web/package-lock.json web/node_modules/.gakufu-installed-lock; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json web/node_modules/.gakufu-installed-lock
fi
mkdir -p build/web
bank=build/web/gakufu.sf3
if [ ! -s "$bank" ]; then
  sf3convert -z /usr/share/sounds/sf2/FluidR3_GM.sf2 "$bank.part" >/dev/null
  mv "$bank.part" "$bank"
fi

# gakufu's own licence and the project's third-party notices go with the
# page, beside the full texts of its packages (licenses.txt).
cp LICENSE build/web/LICENSE.txt
cp THIRD-PARTY-NOTICES.txt build/web/THIRD-PARTY-NOTICES.txt

# The icons of the installed page (the home screen, the app list), from the
# program's own.
for size in 180 192 512; do
  rsvg-convert -w $size -h $size -o build/web/icon-$size.png data/icons/gakufu.svg
done

# Last: the service worker lists every file above.
node web/build.mjs

#!/usr/bin/env bash
# Builds the browser playground and serves it on http://localhost:8000/
# (any static file server will do; the page needs nothing else).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build-web.sh
port=${PORT:-8000}
echo "gakufu playground: http://localhost:$port/"
exec python3 -m http.server "$port" --directory build/web

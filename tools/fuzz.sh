#!/usr/bin/env bash
# Builds the libFuzzer target under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it over the seed corpus for a bounded
# time. Usage: tools/fuzz.sh [SECONDS] (default 180).
# Inputs that crash, hang or give a broken file are kept in
# build/fuzz/findings/; the corpus grown so far is kept in
# build/fuzz/grown-corpus/, so a later run goes on from it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
tools/need-packages.sh cmake ninja-build clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings=build/fuzz/findings
grown=build/fuzz/grown-corpus
mkdir -p "$findings" "$grown"
# New inputs go to the grown corpus; the committed seeds are only read.
# Inputs up to 128 KiB: the decoder reads a score in pieces of 16 Ki
# characters, and a seed of 40 000 (長い春楽譜.txt, Shift-JIS with CR LF)
# puts double-byte characters and line ends across the joins.
status=0
./build/fuzz/fuzz/score_fuzzer -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=3072 -max_len=131072 -print_final_stats=1 \
  -dict=fuzz/score.dict -artifact_prefix="$findings/" "$grown" fuzz/corpus \
  >build/fuzz/last-run.log 2>&1 || status=$?
tail -n 25 build/fuzz/last-run.log
if [ "$status" -ne 0 ]; then
  echo "The fuzzer stopped with exit status $status: see build/fuzz/last-run.log;" \
       "an input that failed is kept in $findings/." >&2
fi
exit "$status"

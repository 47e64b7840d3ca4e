#!/usr/bin/env bash
# Builds the libFuzzer target under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it over the seed corpus for a bounded
# time. Usage: tools/fuzz.sh [SECONDS] (default 180).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
tools/need-packages.sh cmake ninja-build clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# New inputs go to a scratch folder; the committed seeds are only read.
./build/fuzz/fuzz/score_fuzzer -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=3072 -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work" fuzz/corpus 2>&1 | tail -n 25

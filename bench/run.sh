#!/usr/bin/env bash
# Measures gakufu: the stage benchmarks, then the whole program on
# generated scores of every kind at 1, 10 and 100 MB (time, MB/s, peak
# memory, scaling), against abc2midi on a tune with as many notes and
# against iconv decoding the 10 MB score.
#
#   bash bench/run.sh              everything
#   SIZES="1 10" bash bench/run.sh without the 100 MB runs
#   KEEP=1 bash bench/run.sh       keeps the generated scores (path printed)
set -euo pipefail
cd "$(dirname "$0")/.."

SIZES=${SIZES:-"1 10 100"}
KINDS="plain commands parts phrases drums names start rhythmwords dense"
RUNS=${RUNS:-5}  # runs per score; the fastest counts

tools/need-packages.sh cmake ninja-build g++ libbenchmark-dev abcmidi time

cmake --preset bench >/dev/null
ninja -C build/bench -j1 gakufu gakufu_make_score gakufu_stage_bench >/dev/null
GAKUFU=$PWD/build/bench/src/app/gakufu
MAKE_SCORE=$PWD/build/bench/bench/gakufu_make_score

WORK=$(mktemp -d /tmp/gakufu-bench.XXXXXX)
if [ -z "${KEEP:-}" ]; then trap 'rm -rf "$WORK"' EXIT; fi

# Writes a score of KIND of about BYTES bytes at PATH and prints its notes.
# The dense kind is saved as an old Windows editor saves it, in Shift-JIS
# with CR LF (about three quarters of its UTF-8 size, so it is made larger).
make_score() {
  local kind=$1 bytes=$2 path=$3
  if [ "$kind" != dense ]; then
    "$MAKE_SCORE" "$kind" "$bytes" "$path"
    return
  fi
  "$MAKE_SCORE" dense $((bytes * 13 / 10)) "$path.utf8"
  iconv -f UTF-8 -t CP932 "$path.utf8" | sed 's/$/\r/' >"$path"
  rm -f "$path.utf8"
}

# Runs a command RUNS times; prints "seconds peak_kb" of the fastest run.
# The wall time is taken around /usr/bin/time, whose own figure is only
# good to 10 ms; its start-up costs about a millisecond.
measure() {
  local best="" best_kb=0 start end secs kb
  for _ in $(seq "$RUNS"); do
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$WORK/time" "$@" >/dev/null 2>"$WORK/err" || {
      cat "$WORK/err" >&2
      return 1
    }
    end=$EPOCHREALTIME
    secs=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f", b-a}')
    read -r kb <"$WORK/time"
    if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN{exit !(a<b)}'; then
      best=$secs
    fi
    [ "$kb" -gt "$best_kb" ] && best_kb=$kb
  done
  echo "$best $best_kb"
}

echo "== Stages (1 MB scores, Google Benchmark; MB/s of score bytes per CPU second)"
GAKUFU_BENCH_MB=1 build/bench/bench/gakufu_stage_bench --benchmark_min_time=0.3 \
  --benchmark_format=json 2>/dev/null >"$WORK/stages.json"
python3 - "$WORK/stages.json" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
rows = {}
for b in data["benchmarks"]:
    stage, kind = b["name"].split("/")[:2]
    rows.setdefault(stage, {})[kind] = b
kinds = ["plain", "commands", "parts", "phrases", "drums", "names", "start", "rhythmwords", "dense"]
print("%-20s" % "stage (MB/s)" + "".join("%10s" % k for k in kinds))
for stage, by_kind in rows.items():
    if stage == "WriteOutput":
        continue
    print("%-20s" % stage + "".join(
        "%10.0f" % (by_kind[k]["bytes_per_second"] / 1e6) if k in by_kind else "%10s" % "-"
        for k in kinds))
print()
print("%-20s" % "heap added (x score)" + "".join("%10s" % k for k in kinds))
for stage, by_kind in rows.items():
    if stage == "WriteOutput":
        continue
    print("%-20s" % stage + "".join(
        "%10.1f" % by_kind[k]["heap_added_x"] if k in by_kind else "%10s" % "-"
        for k in kinds))
print()
w = rows.get("WriteOutput", {})
if "fsync" in w and "no_fsync" in w:
    mb = w["fsync"]["midi_MB"]
    print("writing a %.1f MB output: %.1f ms with fsync, %.1f ms without (wall time)"
          % (mb, w["fsync"]["real_time"], w["no_fsync"]["real_time"]))
EOF

echo
echo "== Whole program (gakufu \"!score\"; fastest of $RUNS runs; peak RSS)"
printf "%-9s %6s %9s %9s %9s %10s %10s\n" kind MB seconds "MB/s" "peak MB" "out MB" "peak/(in+out)"
declare -A SECS
for size in $SIZES; do
  for kind in $KINDS; do
    score="$WORK/${kind}${size}楽譜.txt"
    make_score "$kind" $((size * 1000000)) "$score" >"$WORK/${kind}${size}.notes"
    read -r secs kb < <(measure "$GAKUFU" "!$score")
    out="$WORK/${kind}${size}演奏.mid"
    in_bytes=$(stat -c %s "$score")
    out_bytes=$(stat -c %s "$out")
    SECS[$kind.$size]=$secs
    awk -v k="$kind" -v s="$size" -v t="$secs" -v kb="$kb" -v i="$in_bytes" -v o="$out_bytes" 'BEGIN{
      printf "%-9s %6d %9.4f %9.1f %9.1f %10.1f %10.2f\n", k, s, t, i/1e6/(t>0?t:0.001), kb/1024, o/1e6, kb*1024/(i+o)}'
    [ "$size" = 100 ] && rm -f "$score" "$out"
  done
done

echo
echo "== The check against the conversion (1 MB scores; CPU seconds, user + system, fastest of $RUNS runs)"
# CPU time rather than wall time: the check writes no file, and CPU time
# compares the two on a busy machine.
# perf counts the task's clock to the microsecond; /usr/bin/time only to
# ten milliseconds, and writes a line before its figures when the command
# fails (a check with findings), hence the last line.
cpu_seconds() {
  local best="" secs
  for _ in $(seq "$RUNS"); do
    secs=""
    if command -v perf >/dev/null; then
      perf stat -x, -e task-clock -o "$WORK/cpu" "$@" >/dev/null 2>&1 || true
      secs=$(awk -F, '/task-clock/{printf "%.4f", $1 / 1000}' "$WORK/cpu")
    fi
    if [ -z "$secs" ]; then
      /usr/bin/time -f "%U %S" -o "$WORK/cpu" "$@" >/dev/null 2>&1 || true
      secs=$(awk 'END{printf "%.3f", $1 + $2}' "$WORK/cpu")
    fi
    if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN{exit !(a<b)}'; then
      best=$secs
    fi
  done
  echo "$best"
}
printf "%-12s %9s %9s %7s\n" kind convert check ratio
for kind in $KINDS; do
  score="$WORK/${kind}check楽譜.txt"
  make_score "$kind" 1000000 "$score" >/dev/null
  convert=$(cpu_seconds "$GAKUFU" "!$score")
  check=$(cpu_seconds "$GAKUFU" --check "$score")
  awk -v k="$kind" -v a="$convert" -v b="$check" 'BEGIN{
    printf "%-12s %9.4f %9.4f %7.2f\n", k, a, b, b/(a>0?a:0.001)}'
done

echo
echo "== Scaling: seconds per MB at each size, and the largest size against 1 MB"
printf "%-9s" kind
for size in $SIZES; do printf " %9s" "${size} MB"; done
printf " %9s\n" ratio
for kind in $KINDS; do
  printf "%-9s" "$kind"
  first="" last=""
  for size in $SIZES; do
    per=$(awk -v t="${SECS[$kind.$size]}" -v s="$size" 'BEGIN{printf "%.4f", t/s}')
    printf " %9s" "$per"
    [ -z "$first" ] && first=$per
    last=$per
  done
  awk -v a="$first" -v b="$last" 'BEGIN{printf " %9.2f\n", (a>0? b/a : 0)}'
done

echo
echo "== Decoding: Shift-JIS score (the 10 MB plain score in code page 932)"
if [ -f "$WORK/plain10楽譜.txt" ]; then
  iconv -f UTF-8 -t CP932 "$WORK/plain10楽譜.txt" >"$WORK/sjis10楽譜.txt"
  read -r sj_secs sj_kb < <(measure "$GAKUFU" "!$WORK/sjis10楽譜.txt")
  read -r iconv_secs _ < <(measure iconv -f CP932 -t UTF-32LE -o /dev/null "$WORK/sjis10楽譜.txt")
  read -r iconv8_secs _ < <(measure iconv -f UTF-8 -t UTF-32LE -o /dev/null "$WORK/plain10楽譜.txt")
  echo "gakufu on the Shift-JIS score: $sj_secs s, peak $((sj_kb / 1024)) MB"
  echo "iconv CP932 -> UTF-32LE: $iconv_secs s; iconv UTF-8 -> UTF-32LE: $iconv8_secs s"
  awk -v g="$sj_secs" -v i="$iconv_secs" -v g8="${SECS[plain.10]}" -v i8="$iconv8_secs" 'BEGIN{
    printf "gakufu / iconv: %.2f (Shift-JIS), %.2f (UTF-8)\n", g/(i>0?i:0.001), g8/(i8>0?i8:0.001)}'
fi

echo
echo "== The dense score against iconv (one pass over the same Shift-JIS file; CPU seconds, fastest of $RUNS runs)"
# CPU time, user + system: the program's writing waits for the disk
# (fsync), iconv writes nothing.
stats() {  # prints "cpu_seconds peak_kb page_faults" of the fastest run
  local best="" line
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%U %S %M %R" -o "$WORK/stats" "$@" >/dev/null 2>&1 || true
    line=$(awk '{printf "%.3f %d %d", $1 + $2, $3, $4}' "$WORK/stats")
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN{exit !(a<b)}'; then
      best=$line
    fi
  done
  echo "$best"
}
for size in $SIZES; do
  # iconv's time is below /usr/bin/time's 10 ms at 1 MB.
  [ "$size" = 10 ] || continue
  score="$WORK/densecmp${size}楽譜.txt"
  make_score dense $((size * 1000000)) "$score" >/dev/null
  read -r g_cpu g_kb g_faults < <(stats "$GAKUFU" "!$score")
  read -r i_cpu _ _ < <(stats iconv -f CP932 -t UTF-32LE -o /dev/null "$score")
  in_bytes=$(stat -c %s "$score")
  out_bytes=$(stat -c %s "$WORK/densecmp${size}演奏.mid")
  awk -v s="$size" -v g="$g_cpu" -v i="$i_cpu" -v kb="$g_kb" -v f="$g_faults" -v ib="$in_bytes" -v ob="$out_bytes" 'BEGIN{
    printf "%2d MB (%.1f MB Shift-JIS in, %.1f MB out): gakufu %.3f s, iconv %.3f s, ratio %.2f; peak %.1f MB = %.2f x (in + out); %d page faults\n",
      s, ib/1e6, ob/1e6, g, i, g/(i>0?i:0.001), kb/1024, kb*1024/(ib+ob), f}'
done

echo
echo "== The page's core (WebAssembly in Node) against the program (the 1 MB dense score in UTF-8)"
if command -v emcc >/dev/null && command -v node >/dev/null; then
  # Debian's emcc needs its JavaScript tools from Debian's node modules.
  if NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} cmake --preset wasm >/dev/null 2>&1 &&
    NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ninja -C build/wasm -j1 gakufu_web >/dev/null 2>&1; then
    "$MAKE_SCORE" dense 1000000 "$WORK/densewasm楽譜.txt" >/dev/null
    convert=$(cpu_seconds "$GAKUFU" "!$WORK/densewasm楽譜.txt")
    check=$(cpu_seconds "$GAKUFU" --check --json "$WORK/densewasm楽譜.txt")
    echo "program: conversion $convert s, check with its JSON report $check s (CPU)"
    echo "page's core (conversion with the check's report): $(node bench/wasm_bench.mjs "$WORK/densewasm楽譜.txt")"
  else
    echo "(the WebAssembly build failed; skipped)"
  fi
else
  echo "(no emscripten or Node here; skipped)"
fi

echo
echo "== Against abc2midi (an ABC tune with as many notes as the plain score)"
for size in $SIZES; do
  [ "$size" = 100 ] && continue
  notes=$(cat "$WORK/plain${size}.notes")
  "$MAKE_SCORE" abc "$notes" "$WORK/tune${size}.abc" >/dev/null
  # One output file per tune of the ABC file, written in the work folder.
  read -r abc_secs abc_kb < <(measure env -C "$WORK" abc2midi "tune${size}.abc")
  awk -v n="$notes" -v g="${SECS[plain.$size]}" -v a="$abc_secs" -v kb="$abc_kb" -v s="$size" 'BEGIN{
    printf "%d MB plain score, %d notes: gakufu %.3f s (%.0f ns/note), abc2midi %.3f s (%.0f ns/note, peak %.0f MB); gakufu/abc2midi %.2f\n",
      s, n, g, g*1e9/n, a, a*1e9/n, kb/1024, g/(a>0?a:0.001)}'
done

[ -n "${KEEP:-}" ] && echo "scores kept in $WORK"
exit 0

#!/bin/sh
# Writes the Windows or the Linux version of a text kept for both, such
# as the operation guide: lines between "#windows" and "#end" are for
# Windows only, lines between "#linux" and "#end" for Linux only, and the
# marker lines themselves are dropped.
# Usage: tools/platform-text.sh windows|linux SOURCE TARGET
set -eu
case $1 in
  windows) other=linux ;;
  linux) other=windows ;;
  *) echo "usage: $0 windows|linux SOURCE TARGET" >&2; exit 2 ;;
esac
sed -e "/^#$other\$/,/^#end\$/d" -e "/^#$1\$/d" -e '/^#end$/d' "$2" >"$3.tmp"
mv "$3.tmp" "$3"

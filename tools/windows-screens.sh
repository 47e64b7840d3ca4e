#!/usr/bin/env bash
# Screenshots of what a user of Japanese Windows sees, to be looked at by
# eye before a release: the installer's pages, the right-click commands as
# the registry holds them, the check's report box, a failure box and
# `--help` in a command prompt at code page 932. Wine runs as Japanese
# Windows on a virtual X display (Xvfb), in a prefix of its own.
# Usage: tools/windows-screens.sh [OUT_DIR [DPI]]
#   PNG files in OUT_DIR (build/screens by default), the display at DPI
#   dots per inch (96 by default; 144 is Windows' 150 % scaling).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build/screens}")
dpi=${2:-96}
tools/need-packages.sh xvfb xdotool imagemagick wine wine64 locales fonts-ipafont-gothic
mkdir -p "$out"
tools/make-release.sh >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)

work=$(mktemp -d /tmp/gakufu-screens.XXXXXX)
export WINEDEBUG=-all WINEARCH=win64 WINEPREFIX=$work/prefix
export WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
export LOCPATH=$work/locale
export LC_ALL=ja_JP.UTF-8
display=:$((90 + RANDOM % 9))
size=$((1024 * dpi / 96))x$((768 * dpi / 96))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1
wine wineboot -i >/dev/null 2>&1 || true
wineserver -w
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w

# Wine's own desktop window gives the windows title bars without a window
# manager.
desktop() { wine explorer /desktop=gakufu,"$size" "$@"; }
shot() {  # NAME: the screen after the window has settled
  sleep "${2:-3}"
  import -window root "$out/$1.png"
  echo "Wrote $out/$1.png"
}
winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

# The installer, page by page, Enter taking the default button each time.
desktop "$(winpath "$root/build/release/gakufu-$version-setup.exe")" &
shot installer-1-welcome 6
for page in 2-licence 3-options 4-folder 5-start-menu; do
  xdotool key Return
  shot "installer-$page"
done
xdotool key Return
shot installer-6-finish 8
xdotool key Return
wineserver -w

user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | grep -v /Public/ | head -1)

# A console wide and tall enough for the help, in a Japanese font.
console='HKCU\Console'
wine reg add "$console" /v FaceName /d IPAGothic /f >/dev/null 2>&1
wine reg add "$console" /v FontSize /t REG_DWORD /d 0x000e0000 /f >/dev/null 2>&1
wine reg add "$console" /v WindowSize /t REG_DWORD /d 0x00300078 /f >/dev/null 2>&1
wine reg add "$console" /v ScreenBufferSize /t REG_DWORD /d 0x01f40078 /f >/dev/null 2>&1
installed=$(winepath -w "$user_dir/Local/Programs/gakufu")

# The right-click commands as registered, and the help, in a command
# prompt at code page 932.
cat >"$work/show.cmd" <<EOF
@echo off
chcp 932
reg query HKCU\\Software\\Classes\\SystemFileAssociations\\.txt\\shell /s
EOF
desktop wineconsole cmd /k "$(winpath "$work/show.cmd")" &
shot console-registry 5
wineserver -k; sleep 1
printf '@echo off\r\nchcp 932\r\n"%s\\gakufu.exe" --help\r\n' "$installed" >"$work/help.cmd"
desktop wineconsole cmd /k "$(winpath "$work/help.cmd")" &
shot console-help 5
wineserver -k; sleep 1

# "gakufu で確かめる" on a score with three mistakes: the report box.
mkdir -p "$work/曲"
printf 'ぱーと1\r\nてんぽ120 楽器0\r\nどれみわ\r\nそ4を\r\n楽器200 ど\r\n' >"$work/曲/練習楽譜.txt"
desktop "$(winepath -w "$user_dir/Local/Programs/gakufu/gakufu.exe")" --check-window \
  "$(winpath "$work/曲/練習楽譜.txt")" &
shot check-report-box 4
xdotool key Return
# Wine's desktop window may outlive the program: end the session instead
# of waiting for it.
sleep 1; wineserver -k; sleep 1

# A written file with nothing to play it: the failure box with its cause
# and next step.
desktop "$(winepath -w "$user_dir/Local/Programs/gakufu/gakufu.exe")" \
  "$(winpath "$work/曲/練習楽譜.txt")" &
shot failure-no-player 5
xdotool key Return
sleep 1; wineserver -k

# A copy of gakufu.exe away from the installed folder, started with no
# score to find: box A answered No, box C Yes; the installed guide opens.
mkdir -p "$work/コピー"
cp "$user_dir/Local/Programs/gakufu/gakufu.exe" "$work/コピー/gakufu.exe"
(cd "$work/コピー" && desktop "$(winpath "$work/コピー/gakufu.exe")") &
sleep 5
xdotool key n
sleep 2
xdotool key Return
shot copied-program-opens-the-guide 6
wineserver -k

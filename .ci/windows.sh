#!/usr/bin/env bash
# The Windows program: cross-builds it with mingw-w64, runs its unit tests
# under Wine, then checks gakufu.exe end to end against the Linux build:
# every bundled example, one score saved in each encoding an editor may
# use, a score found through a real shortcut of the Recent folder, and the
# guidance path when there is no score at all, a path longer than 260
# characters, command lines as cmd hands them over (and what they write to
# a file: text in code page 932 with CR LF), and the installer: install
# with the right-click commands for scores, the check through them, 送る
# with one and two scores, a reinstall and an uninstall with an edited
# example.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/need-packages.sh cmake ninja-build g++ libgtest-dev googletest \
  g++-mingw-w64-x86-64-posix wine wine64 nsis locales

# The Linux build is the reference for the bytes of every MIDI file.
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default --target gakufu
linux=$root/build/default/src/app/gakufu

# A fresh 64-bit Wine prefix, and no display: a message box then returns
# at once with its default answer instead of waiting for a click. Wine's
# menu builder is off: the shortcuts the installer makes would otherwise
# turn into menu entries and icons in the home folder of whoever runs this.
export WINEDEBUG=-all WINEARCH=win64 LANG=C.UTF-8
export WINEDLLOVERRIDES=winemenubuilder.exe=d
WINEPREFIX=$(mktemp -d /tmp/gakufu-wine.XXXXXX)
work=$(mktemp -d /tmp/gakufu-e2e.XXXXXX)
export WINEPREFIX
unset DISPLAY WAYLAND_DISPLAY
# Wine as on Japanese Windows, code page 932. The locale is compiled into
# the work folder, which glibc reads through LOCPATH: nothing is installed
# on the machine for it.
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
[ -d "$work/locale/ja_JP.UTF-8" ] || { echo "FAIL: cannot make the ja_JP.UTF-8 locale"; exit 1; }
export LOCPATH=$work/locale
export LC_ALL=ja_JP.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT
# Whatever Wine writes into the home folder's menus from here on.
menu_marker=$work/menu-marker
touch "$menu_marker"
desktop_entries_since_start() {
  find "$HOME/.local/share/applications" "$HOME/.local/share/desktop-directories" \
    "$HOME/.config/menus" "$HOME/.local/share/icons" "$HOME/.local/share/mime" \
    -newer "$menu_marker" -ipath '*wine*' 2>/dev/null || true
}
wine wineboot -i >/dev/null 2>&1 || true
wineserver -w

cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows

exe=$root/build/windows/src/app/gakufu.exe
make_shortcut=$root/build/windows/tests/make_shortcut.exe

# The program carries its icon, its version details and a manifest that
# asks for crisp boxes at any scaling, themed boxes and long paths.
resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc)
for needle in RT_GROUP_ICON VERSIONINFO '"FileVersion", "'"$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)"'"' \
    RT_MANIFEST PerMonitorV2 '>true</longPathAware>' Microsoft.Windows.Common-Controls \
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  grep -qF -- "$needle" <<<"$resources" || { echo "FAIL: $needle missing from gakufu.exe's resources"; exit 1; }
done
echo "ok: icon, version and manifest in gakufu.exe"
# Wine's drive Z: is the Linux root.
winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
run_windows() { timeout 120 wine "$exe" "$@"; }

passed=0
failed=0
check() {  # NAME EXPECTED ACTUAL
  if [ -f "$3" ] && cmp -s "$2" "$3"; then
    passed=$((passed + 1))
    echo "ok: $1"
  else
    failed=$((failed + 1))
    echo "FAIL: $1 ($3 differs from $2 or is missing)"
  fi
}

expect() {  # NAME COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); echo "ok: $1"
  else failed=$((failed + 1)); echo "FAIL: $1"; fi
}

# Folder names with blanks make Wine quote the argument, as Explorer does.
reference=$work/linux
windows="$work/窓 の 楽譜"
mkdir -p "$reference" "$windows"

for score in examples/*楽譜.txt; do
  name=$(basename "$score")
  output=${name%楽譜.txt}演奏.mid
  cp "$score" "$reference/$name"
  cp "$score" "$windows/$name"
  "$linux" "!$reference/$name"
  run_windows "!$(winpath "$windows/$name")"
  check "example $name" "$reference/$output" "$windows/$output"
done

# One score in every encoding: Shift-JIS, UTF-8 with a mark, UTF-16 of
# both byte orders; each must give the MIDI file of the plain UTF-8 score.
source=examples/春楽譜.txt
iconv -f UTF-8 -t CP932 "$source" >"$windows/シフトJIS楽譜.txt"
{ printf '\xEF\xBB\xBF'; cat "$source"; } >"$windows/印付きUTF8楽譜.txt"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$source"; } >"$windows/UTF16LE楽譜.txt"
{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE "$source"; } >"$windows/UTF16BE楽譜.txt"
for encoding in シフトJIS 印付きUTF8 UTF16LE UTF16BE; do
  run_windows "!$(winpath "$windows/${encoding}楽譜.txt")"
  check "encoding $encoding" "$reference/春演奏.mid" "$windows/${encoding}演奏.mid"
done

# Command lines as cmd hands them over, run from a batch file: a blank
# before a redirection is no part of the path before it, and a quoted
# path keeps no quote. The names come through the environment, which
# keeps the batch file plain ASCII whatever Wine's code page.
run_cmd() {  # FOLDER LINE: runs LINE in FOLDER under cmd; gakufu.exe is %GAKUFU%
  printf '@echo off\r\ncd /d "%%FOLDER%%"\r\nif errorlevel 1 exit /b 9\r\n%s\r\nexit /b %%ERRORLEVEL%%\r\n' \
    "$2" >"$work/run.cmd"
  FOLDER=$(winpath "$1") GAKUFU=$(winpath "$exe") \
    timeout 120 wine cmd /c "$(winpath "$work/run.cmd")"
}
command_lines=$work/コマンド
mkdir -p "$command_lines"
cp "$source" "$command_lines/春楽譜.txt"
cp "$source" "$command_lines/x y楽譜.txt"
# What a redirection gets from gakufu.exe: the text in the console's code
# page, 932, with CR LF; 〜 has no code there and is written ～.
to_cp932() { sed -e 's/〜/～/g' -e 's/$/\r/' | iconv -f UTF-8 -t CP932; }
check_status=0
(cd "$command_lines" && "$linux" --check "x y楽譜.txt" >"$work/check-reference.utf8") || check_status=$?
to_cp932 <"$work/check-reference.utf8" >"$work/check-reference.txt"
for line in '"%GAKUFU%" !%SCORE% 2>nul' '"%GAKUFU%" "!%SCORE%" >nul'; do
  rm -f "$command_lines/"*演奏.mid
  status=0
  SCORE=春楽譜.txt run_cmd "$command_lines" "$line" || status=$?
  label="cmd: ${line//%SCORE%/春楽譜.txt}"
  check "$label" "$reference/春演奏.mid" "$command_lines/春演奏.mid"
  expect "$label: exit status 0, no other file" \
    test "$status" -eq 0 -a "$(ls "$command_lines" | grep -c 演奏.mid)" -eq 1
done
status=0
SCORE="x y楽譜.txt" run_cmd "$command_lines" '"%GAKUFU%" --check "%SCORE%" > report.txt' || status=$?
check 'cmd: --check "x y楽譜.txt" > report.txt' "$work/check-reference.txt" "$command_lines/report.txt"
expect "cmd: --check with a trailing blank, exit status not 2" test "$status" -ne 2
# The help to a file, for `type` and Notepad: code page 932 (iconv reads it
# strictly), CR LF, and the batch file that waits for the check named.
SCORE= run_cmd "$command_lines" '"%GAKUFU%" --help > help.txt' || true
help_in_cp932() {
  iconv -f CP932 -t UTF-8 "$command_lines/help.txt" | grep -q 'gakufu-check.cmd' &&
    ! LC_ALL=C grep -qv $'\r$' "$command_lines/help.txt"
}
expect "cmd: --help > help.txt is in code page 932 with CR LF" help_in_cp932
# JSON stays UTF-8 with LF, as its readers expect.
(cd "$command_lines" && "$linux" --check --json "x y楽譜.txt" >"$work/json-reference.txt") || true
SCORE="x y楽譜.txt" run_cmd "$command_lines" '"%GAKUFU%" --check --json "%SCORE%" > report.json' || true
check 'cmd: --check --json > report.json' "$work/json-reference.txt" "$command_lines/report.json"

# No argument and no score anywhere: the guidance box (answered with its
# default, Cancel) ends the run without writing anything.
mkdir -p "$work/empty"
status=0
(cd "$work/empty" && run_windows) || status=$?
if [ "$status" -eq 1 ] && [ -z "$(ls -A "$work/empty")" ]; then
  passed=$((passed + 1))
  echo "ok: no score found"
else
  failed=$((failed + 1))
  echo "FAIL: no score found (exit status $status)"
fi

# No argument: the newest score among the Recent folder's shortcuts. The
# program then tries to play the file; Wine has no player for it, which
# ends the run with a box, so only the written file is checked.
recent="$work/最近 の 曲"
mkdir -p "$recent"
cp "$source" "$recent/最近楽譜.txt"
timeout 120 wine "$make_shortcut" "$(winpath "$recent/最近楽譜.txt")" "最近楽譜.txt.lnk"
(cd "$work/empty" && run_windows) || true
check "recent shortcut" "$reference/春演奏.mid" "$recent/最近演奏.mid"

# A stand-in player for MIDI files, which keeps a copy of what it was
# asked to play: then a path longer than 260 characters is checked end to
# end, written and played.
played=$work/played.mid
wine reg add 'HKLM\Software\Classes\.mid' /ve /d gakufu.check.player /f >/dev/null
wine reg add 'HKLM\Software\Classes\gakufu.check.player\shell\open\command' /ve \
  /d "C:\windows\system32\cmd.exe /c copy \"%1\" $(winpath "$played")" /f >/dev/null
deep=$work$(printf '/とても長いフォルダの名前%.0s' $(seq 22))
mkdir -p "$deep"
cp "$source" "$deep/長い楽譜.txt"
run_windows "$(winpath "$deep/長い楽譜.txt")" || true
for _ in $(seq 50); do [ -s "$played" ] && break; sleep 0.2; done
check "path of $(python3 -c 'import sys; print(len(sys.argv[1]))' "$(winpath "$deep")") characters, written" "$reference/春演奏.mid" "$deep/長い演奏.mid"
check "path of more than 260 characters, played" "$reference/春演奏.mid" "$played"

# The installer, silently, as the user: the program and its files, the
# Start-menu folder and the 送る entry; a score sent to gakufu through
# that entry is written and played; the uninstaller takes it all away.
tools/make-release.sh >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
timeout 120 wine "build/release/gakufu-$version-setup.exe" /S
wineserver -w
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | grep -v /Public/ | head -1)
installed=$user_dir/Local/Programs/gakufu
send_to=$user_dir/Roaming/Microsoft/Windows/SendTo/gakufu.lnk
start_menu="$user_dir/Roaming/Microsoft/Windows/Start Menu/Programs/gakufu"
for file in gakufu.exe gakufu-check.cmd QZ操作ガイド.txt はじめにお読みください.txt \
    LICENSE.txt THIRD-PARTY-NOTICES.txt アンインストール.exe 見本/春楽譜.txt; do
  expect "installed $file" test -f "$installed/$file"
done
windows_guide() {
  grep -q 'メモ帳' "$installed/QZ操作ガイド.txt" &&
    ! grep -q 'fluidsynth' "$installed/QZ操作ガイド.txt"
}
expect "the guide is the Windows guide" windows_guide
expect "Start-menu entry" test -f "$start_menu/gakufu.lnk"
expect "Start-menu entry for the read-me" test -f "$start_menu/はじめにお読みください.lnk"
notices_name_the_runtime() {
  grep -q 'winpthreads' "$installed/THIRD-PARTY-NOTICES.txt" &&
    grep -q 'MIT License' "$installed/LICENSE.txt"
}
expect "the licence and the notices of the runtime are installed" notices_name_the_runtime
# The right-click commands, read from the registry as Wine keeps it: both
# on text files whose name ends in 楽譜.txt, nothing anywhere else in the
# user's classes (a plain .txt gets neither).
timeout 120 wine reg export 'HKCU\Software\Classes' "$(winpath "$work/classes.reg")" /y >/dev/null 2>&1 || true
iconv -f UTF-16 -t UTF-8 "$work/classes.reg" | tr -d '\r' >"$work/classes.txt"
verbs='[HKEY_CURRENT_USER\Software\Classes\SystemFileAssociations\.txt\shell\gakufu.'
verb_value() {  # VERB NAME: the value's data as the export writes it
  # Through the environment: awk would read the backslashes of -v values.
  KEY="$verbs$1]" NAME=$2 awk '
    $0 == ENVIRON["KEY"] { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && index($0, ENVIRON["NAME"] "=") == 1 {
      print substr($0, length(ENVIRON["NAME"]) + 2)
    }' "$work/classes.txt"
}
expect "right-click: gakufu で演奏" test "$(verb_value play '@')" = '"gakufu で演奏"'
expect "right-click: gakufu で確かめる" test "$(verb_value check '@')" = '"gakufu で確かめる"'
for verb in play check; do
  expect "right-click $verb: only on names ending in 楽譜.txt" \
    test "$(verb_value "$verb" '"AppliesTo"')" = '"System.FileName:\"*楽譜.txt\""'
done
others=$(grep -i '^\[.*gakufu' "$work/classes.txt" | grep -vF "$verbs" || true)
expect "right-click: no command on other files${others:+: $others}" test -z "$others"
# The filter as Explorer applies it, a wildcard on the file's name.
filter_matches() {
  python3 - "$@" <<'PY'
import fnmatch, sys
pattern = "*楽譜.txt"
wanted = {"春楽譜.txt": True, "楽譜.txt": True, "メモ.txt": False, "楽譜メモ.txt": False}
sys.exit(0 if all(fnmatch.fnmatchcase(n, pattern) == w for n, w in wanted.items()) else 1)
PY
}
expect "right-click: the filter takes scores and leaves other text files" filter_matches
# "gakufu で確かめる" as Explorer runs it: the registered command, %1 the
# score. Two findings go in a box (answered at once without a display,
# nothing written); twelve in a text file in the temporary folder.
check_command=$(verb_value 'check\command' '@' | sed -e 's/^"//' -e 's/"$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g')
mistakes=$work/確かめ
mkdir -p "$mistakes"
{ printf 'ぱーと1\r\nどれみ\r\n'; printf 'わ\r\n%.0s' 1 2; } >"$mistakes/少し楽譜.txt"
{ printf 'ぱーと1\r\nどれみ\r\n'; printf 'わ\r\n%.0s' $(seq 12); } >"$mistakes/多い楽譜.txt"
for name in 少し 多い; do
  status=0
  SCORE=$(winpath "$mistakes/${name}楽譜.txt") run_cmd "$mistakes" "${check_command//%1/%SCORE%}" || status=$?
  expect "gakufu で確かめる on ${name}楽譜.txt: exit status 1 (findings)" test "$status" -eq 1
done
# The user's temporary folder, wherever this Wine keeps it.
reports=$(find "$WINEPREFIX/drive_c/users" -name '*楽譜の確認.txt' 2>/dev/null)
expect "gakufu で確かめる, two findings: shown in a box, no file" \
  eval '! grep -q 少し <<<"$reports"'
long_report=$(grep 多い <<<"$reports" | head -1)
long_report() {
  [ -f "$long_report" ] && iconv -f UTF-8 -t UTF-8 "$long_report" >/dev/null &&
    head -c 3 "$long_report" | cmp -s - <(printf '\xEF\xBB\xBF') &&
    grep -q '読み飛ばす所が 12 か所' "$long_report" &&
    grep -q '14 行目の 1 文字目' "$long_report"
}
expect "gakufu で確かめる, twelve findings: the whole report in a text file" long_report
# The batch file beside gakufu.exe waits for the check and passes on its
# status; its report is the one gakufu.exe writes.
status=0
SCORE="x y楽譜.txt" INSTALLED=$(winpath "$installed") \
  run_cmd "$command_lines" 'call "%INSTALLED%\gakufu-check.cmd" "%SCORE%" > report2.txt' || status=$?
check "gakufu-check.cmd \"x y楽譜.txt\" > report2.txt" "$work/check-reference.txt" "$command_lines/report2.txt"
expect "gakufu-check.cmd: the check's exit status ($check_status)" test "$status" -eq "$check_status"
expect "送る entry" test -f "$send_to"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\gakufu'
registered() { wine reg query "$uninstall_key" >/dev/null 2>&1; }
expect "registered with Windows' installed programs" registered
sent=$work/送る
mkdir -p "$sent"
cp "$source" "$sent/送った楽譜.txt"
rm -f "$played"
# The shortcut by its C: path: Wine opens shortcuts on drive C: only.
timeout 120 wine start /wait "$(winepath -w "$send_to")" "$(winpath "$sent/送った楽譜.txt")" || true
for _ in $(seq 50); do [ -s "$played" ] && break; sleep 0.2; done
check "score sent through 送る, written" "$reference/春演奏.mid" "$sent/送った演奏.mid"
check "score sent through 送る, played" "$reference/春演奏.mid" "$played"
# Two scores sent together: each is written, the last one played.
cp "$source" "$sent/一つ目楽譜.txt"
cp "$reference/ロック演奏.mid" "$work/rock.mid"
cp examples/ロック楽譜.txt "$sent/二つ目楽譜.txt"
rm -f "$played"
timeout 120 wine start /wait "$(winepath -w "$send_to")" \
  "$(winpath "$sent/一つ目楽譜.txt")" "$(winpath "$sent/二つ目楽譜.txt")" || true
for _ in $(seq 50); do [ -s "$played" ] && break; sleep 0.2; done
check "two scores through 送る: the first written" "$reference/春演奏.mid" "$sent/一つ目演奏.mid"
check "two scores through 送る: the second written" "$reference/ロック演奏.mid" "$sent/二つ目演奏.mid"
check "two scores through 送る: the second played" "$reference/ロック演奏.mid" "$played"
# An example the user edited, and the MIDI files playing both examples
# wrote: the uninstaller keeps the edited score with its MIDI file and
# takes away the unchanged one with its own.
printf 'ど4れ4み4\r\n' >>"$installed/見本/春楽譜.txt"
cp "$installed/見本/春楽譜.txt" "$work/edited.txt"
cp "$reference/春演奏.mid" "$installed/見本/春演奏.mid"
cp "$reference/ロック演奏.mid" "$installed/見本/ロック演奏.mid"
# Reinstalling (the way to update) keeps the edited example as it is.
rm "$installed/見本/ロック楽譜.txt"
timeout 120 wine "build/release/gakufu-$version-setup.exe" /S
wineserver -w
expect "reinstalled: the edited example as the user left it" \
  cmp -s "$work/edited.txt" "$installed/見本/春楽譜.txt"
expect "reinstalled: a missing example put back" test -f "$installed/見本/ロック楽譜.txt"
timeout 120 wine "$installed/アンインストール.exe" /S
wineserver -w
left=$(cd "$installed" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
expect "uninstalled: only the edited example and its MIDI file left ($left)" \
  test "$left" = "./見本/春楽譜.txt ./見本/春演奏.mid "
expect "uninstalled: the edited example as the user left it" \
  cmp -s "$work/edited.txt" "$installed/見本/春楽譜.txt"
rm -rf "$installed"
expect "uninstalled: 送る entry gone" test ! -e "$send_to"
expect "uninstalled: Start-menu folder gone" test ! -e "$start_menu"
expect "uninstalled: registration gone" eval '! registered'
timeout 120 wine reg export 'HKCU\Software\Classes' "$(winpath "$work/classes-after.reg")" /y >/dev/null 2>&1 || true
verbs_left() { iconv -f UTF-16 -t UTF-8 "$work/classes-after.reg" | grep -qi '^\[.*gakufu'; }
expect "uninstalled: right-click commands gone" eval '! verbs_left'

entries=$(desktop_entries_since_start)
expect "no menu entries in the home folder${entries:+: $entries}" test -z "$entries"

echo "windows end-to-end: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The Debian package: builds it as a packager would (Release, Debian's
# hardening flags, stripped), checks the desktop files it carries, has
# lintian and hardening-check look at it, then installs it with apt and
# removes it again, and checks that the system is as it was before.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/need-packages.sh cmake ninja-build g++ dpkg-dev file desktop-file-utils \
  shared-mime-info libxml2-utils python3 lintian devscripts
work=$(mktemp -d /tmp/gakufu-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() {  # NAME COMMAND...
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
  fi
}

# The desktop entry and the score type.
check "desktop entry is valid" desktop-file-validate data/gakufu.desktop
check "score type is well-formed XML" xmllint --noout data/gakufu-score.xml
check "icon is well-formed XML" xmllint --noout data/icons/gakufu.svg
# A MIME database of Debian's types and ours, built in a folder of its own:
# a score's name gives our type, any other text file's name text/plain.
mkdir -p "$work/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml data/gakufu-score.xml "$work/mime/packages/"
# (It warns that the folder is not one the desktop reads: it is not meant to be.)
update-mime-database "$work/mime" 2>/dev/null
check "score names map to the score type" \
  python3 .ci/mime_type.py "$work/mime" \
    '春楽譜.txt=text/x-gakufu-score' '楽譜.txt=text/x-gakufu-score' \
    'my 曲 楽譜.txt=text/x-gakufu-score' 'README.txt=text/plain' \
    '楽譜メモ.txt=text/plain' '楽譜.txt.bak=application/x-trash'
check "the score type is a kind of text/plain" \
  grep -qx 'text/x-gakufu-score text/plain' "$work/mime/subclasses"

# The packager's build: Release, no tests (they ran already), stripped,
# with the flags Debian builds its own packages with, every hardening
# feature on: the stack protector, _FORTIFY_SOURCE, read-only relocations
# bound at start (RELRO, BIND_NOW), a position-independent program.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGAKUFU_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build/package
(cd build/package && rm -f ./*.deb && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
deb=$root/build/package/gakufu_${version}_amd64.deb
check "package named gakufu_${version}_amd64.deb" test -f "$deb"
fields=$(dpkg-deb -f "$deb" Depends Recommends)
check "package depends on libc6" grep -q '^Depends: libc6' <<<"$fields"
check "package recommends the players and dialogs" grep -qx \
  'Recommends: zenity, xdg-utils, fluidsynth, fluid-soundfont-gm' <<<"$fields"
dpkg-deb -x "$deb" "$work/unpacked"
check "program is stripped" \
  bash -c "file '$work/unpacked/usr/bin/gakufu' | grep -q ', stripped'"
for file in usr/bin/gakufu usr/share/gakufu/QZ操作ガイド.txt \
  usr/share/gakufu/examples/春楽譜.txt usr/share/applications/gakufu.desktop \
  usr/share/mime/packages/gakufu.xml usr/share/icons/hicolor/scalable/apps/gakufu.svg \
  usr/share/icons/hicolor/scalable/mimetypes/text-x-gakufu-score.svg \
  usr/share/man/man1/gakufu.1.gz usr/share/man/ja/man1/gakufu.1.gz \
  usr/share/doc/gakufu/copyright usr/share/doc/gakufu/changelog.gz; do
  check "package holds /$file" test -f "$work/unpacked/$file"
done
check "the change log's latest entry is version $version" test \
  "$(dpkg-parsechangelog -l data/debian/changelog -S Version)" = "$version"
check "the change log's latest entry is by the package's maintainer" test \
  "$(dpkg-parsechangelog -l data/debian/changelog -S Maintainer)" = \
  "$(dpkg-deb -f "$deb" Maintainer)"
# Debian's own checks: every lintian error and warning fails the build
# (what it only mentions is shown); hardening-check fails on any
# hardening feature missing from the program. Control-flow protection is
# not asked for: Debian 12's C start-up files are built without it, so no
# program linked there carries it (apt itself does not).
check "lintian finds no error or warning" \
  env LC_ALL=C.UTF-8 lintian --fail-on error,warning --display-info "$deb"
check "hardening-check passes" \
  hardening-check --nocfprotection "$work/unpacked/usr/bin/gakufu"
# The guide is the Linux one: the synthesizer package, no Notepad, and
# none of the marks that keep the two platforms' texts apart.
guide=$work/unpacked/usr/share/gakufu/QZ操作ガイド.txt
check "the guide is the Linux guide" \
  bash -c "grep -q 'sudo apt install fluidsynth' '$guide' && ! grep -q 'メモ帳' '$guide' &&
           ! grep -qx -e '#windows' -e '#linux' -e '#end' '$guide'"

# Install and remove. The system's state: every file under the folders
# the package or its triggers touch, with its contents.
snapshot() {
  find /usr/bin /usr/share/gakufu /usr/share/applications /usr/share/mime \
    /usr/share/icons/hicolor /usr/share/man/man1 /usr/share/man/ja \
    -xdev -type f -print0 2>/dev/null | sort -z | xargs -0 md5sum || true
  dpkg-query -W -f='${Package} ${Status}\n' | sort
}
if dpkg-query -W gakufu >/dev/null 2>&1; then
  echo "gakufu is installed on this machine already; install test skipped"
else
  export DEBIAN_FRONTEND=noninteractive
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # The desktop's caches brought up to date first, as the triggers of the
  # install and the removal will: a cache left stale by an earlier install
  # would otherwise count as a change.
  $sudo update-mime-database /usr/share/mime
  ! command -v update-desktop-database >/dev/null ||
    $sudo update-desktop-database -q /usr/share/applications
  ! command -v gtk-update-icon-cache >/dev/null ||
    $sudo gtk-update-icon-cache -f -q /usr/share/icons/hicolor
  snapshot >"$work/before"
  # Without the recommended packages, which would stay installed after
  # the removal and so hide what the package itself leaves.
  $sudo apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
  check "installed program runs" bash -c "gakufu --version | grep -qx 'gakufu $version'"
  cp /usr/share/gakufu/examples/春楽譜.txt "$work/"
  check "installed program converts an example" \
    bash -c "gakufu '!$work/春楽譜.txt' && test -s '$work/春演奏.mid'"
  check "installed type is known to the system" \
    grep -q 'text/x-gakufu-score:\*楽譜.txt' /usr/share/mime/globs2
  claims=$(grep gakufu.desktop /usr/share/applications/mimeinfo.cache || true)
  check "the desktop entry claims the score type alone" \
    test "$claims" = "text/x-gakufu-score=gakufu.desktop;"
  $sudo apt-get remove -y -qq --purge gakufu >/dev/null
  snapshot >"$work/after"
  check "removal leaves the system as it was" diff "$work/before" "$work/after"
fi

echo "debian package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

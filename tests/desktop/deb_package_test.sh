#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages of the build folder, unpacks them as dpkg would install them and checks:
# the package is under 90 MB and its dependencies are met on this machine; it holds the programs (both on
# the PATH), the desktop files, the manual pages and the documents; the programs are stripped and
# voxtrel-dbgsym holds their debug information by build id; the copyright gives every voice its
# licence. Then it starts the unpacked program under Xvfb, with the debug package where it installs
# (/usr/lib/debug, in a mount namespace of this test's own), and has it meet an error: the crash trace in
# its log names the source lines, as an installed program's must.
# Usage: deb_package_test.sh <build folder>
set -eu
here=$(dirname "$(readlink -f "$0")")

fail() {
  echo "$*"
  exit 1
}

# Under Xvfb: the unpacked program from <root> with the home <home> starts, meets the test fault of a key
# press, logs it and ends.
if [ "${1:-}" = --in-window ]; then
  root=$2
  home=$3
  log=$home/data/com.voxtrel.app/log/latest.log
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" VOXTREL_DISABLE_AUDIO=1 \
    VOXTREL_TEST_FAULTS=key-press VOXTREL_TEST_CLOSE_WINDOW_AFTER=10 "$root/usr/bin/voxtrel" &
  program=$!
  waited=0
  until grep -q 'msg="application ready"' "$log" 2>/dev/null; do
    [ "$waited" -lt 300 ] || fail "the packaged program did not start"
    waited=$((waited + 1))
    sleep 0.1
  done
  window=$(xdotool search --sync --onlyvisible --pid "$program" --name Voxtrel | tail -1)
  xdotool windowfocus --sync "$window" key x
  waited=0
  until grep -q 'Test fault raised in key-press' "$log"; do
    [ "$waited" -lt 300 ] || fail "the key press met no fault: $(cat "$log")"
    waited=$((waited + 1))
    sleep 0.1
  done
  wait "$program" || true
  exit 0
fi

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb=$(ls "$work"/package/voxtrel_*.deb)
dbgsym=$(ls "$work"/package/voxtrel-dbgsym_*.ddeb)
size=$(stat -c %s "$deb")
[ "$size" -lt 90000000 ] || fail "the package is $size bytes, not under 90 MB"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dbgsym" "$work/debug"
root=$work/root

# Every dependency the package declares is installed here.
for dependency in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/ //g'); do
  dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q "install ok installed" ||
    fail "missing dependency: $dependency"
done
for file in usr/bin/voxtrel usr/bin/voxtrel-sim usr/lib/voxtrel/lib/libvoxtrel-core.so \
            usr/share/applications/com.voxtrel.app.desktop usr/share/metainfo/com.voxtrel.app.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/com.voxtrel.app.svg usr/share/man/man1/voxtrel.1.gz \
            usr/share/man/man1/voxtrel-sim.1.gz usr/share/doc/voxtrel/copyright usr/share/doc/voxtrel/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done

# Stripped programs, and their debug information in the debug package under their build ids.
for program in voxtrel voxtrel-sim lib/libvoxtrel-core.so; do
  elf=$root/usr/lib/voxtrel/$program
  file "$elf" | grep -q ", stripped" || fail "$program is not stripped: $(file "$elf")"
  ! readelf -S "$elf" | grep -q '\.debug_info' || fail "$program still carries its debug information"
  id=$(readelf -n "$elf" | sed -n 's/.*Build ID: //p')
  [ -n "$id" ] || fail "$program has no build id"
  rest=${id#??}
  debug=$work/debug/usr/lib/debug/.build-id/${id%"$rest"}/$rest.debug
  [ -f "$debug" ] || fail "voxtrel-dbgsym has no debug information for $program (build id $id)"
  readelf -S "$debug" | grep -q '\.debug_line' || fail "the debug file of $program has no line table"
done

# The simulator is on the PATH and runs.
version=$(PATH="$root/usr/bin:$PATH" voxtrel-sim --version)
[ "$version" = "voxtrel-sim $(dpkg-deb -f "$deb" Version)" ] || fail "voxtrel-sim on the PATH said: $version"

# Every voice folder has a paragraph of its own in the copyright, whose licence the file spells out.
copyright=$root/usr/share/doc/voxtrel/copyright
for voice in "$root"/usr/lib/voxtrel/assets/voice/*/; do
  name=$(basename "$voice")
  licence=$(awk -v RS= -v folder="assets/voice/$name/*" '
    { files = ""; licence = "" }
    match($0, /(^|\n)Files:[^\n]*/) { files = " " substr($0, RSTART, RLENGTH) " " }
    match($0, /(^|\n)License:[^\n]*/) { licence = substr($0, RSTART, RLENGTH); sub(/^\n?License: */, "", licence) }
    index(files, " " folder " ") { print licence }' "$copyright")
  [ -n "$licence" ] || fail "the copyright names no licence for the voice $name"
  awk -v RS= -v licence="$licence" 'index($0, "License: " licence "\n") == 1 { found = 1 } END { exit !found }' \
    "$copyright" || fail "the copyright names the licence $licence of the voice $name without its text"
done

# Installed with its debug package, the program's crash traces name source lines.
mkdir -p "$work/home" /usr/lib/debug
unshare --mount --propagation private sh -c '
  mount --bind "$1/usr/lib/debug" /usr/lib/debug && exec "$2/run_under_xvfb.sh" "$2/deb_package_test.sh" --in-window "$3" "$4"
' sh "$work/debug" "$here" "$root" "$work/home"
log=$work/home/data/com.voxtrel.app/log/latest.log
grep -q 'msg="Unhandled error"' "$log" || fail "the fault was not logged: $(cat "$log")"
grep -Eq 'at [^ ]*/core/[^ ]*\.cc:[0-9]+' "$log" || fail "the crash trace names no source line: $(cat "$log")"
grep -q 'msg="exit requested"' "$log" || fail "the packaged program did not close: $(tail -20 "$log")"
echo "the package installs, keeps its debug information apart and starts"

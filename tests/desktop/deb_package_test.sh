#!/bin/sh
# Builds the Debian package of the build folder, unpacks it as dpkg would install it, checks its
# dependencies are met on this machine, and starts the unpacked program under Xvfb until it is ready.
# Usage: deb_package_test.sh <build folder>
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb=$(ls "$work"/package/voxtrel_*.deb)
dpkg-deb -x "$deb" "$work/root"

# Every dependency the package declares is installed here.
for dependency in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/ //g'); do
  dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q "install ok installed" ||
    { echo "missing dependency: $dependency"; exit 1; }
done
for file in usr/bin/voxtrel usr/lib/voxtrel/lib/libvoxtrel-core.so usr/share/applications/com.voxtrel.app.desktop \
            usr/share/metainfo/com.voxtrel.app.metainfo.xml usr/share/icons/hicolor/scalable/apps/com.voxtrel.app.svg; do
  [ -e "$work/root/$file" ] || { echo "the package lacks /$file"; exit 1; }
done

mkdir -p "$work/home"
HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  VOXTREL_DISABLE_AUDIO=1 VOXTREL_TEST_CLOSE_WINDOW_AFTER=2 \
  timeout 30 "$(dirname "$0")/run_under_xvfb.sh" "$work/root/usr/bin/voxtrel"
grep -q 'msg="application ready"' "$work/home/data/com.voxtrel.app/log/latest.log" ||
  { echo "the packaged program did not start"; cat "$work/home/data/com.voxtrel.app/log/latest.log"; exit 1; }
echo "the package installs and starts"

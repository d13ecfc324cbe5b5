#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots of the README and the AppStream data again from the real window: runs the desktop
# tests that take them (under Xvfb, as the suite does) and keeps the window, trimmed of the screen around
# it and reduced to a small palette, in docs/screenshots/.
# Usage: tools/update_screenshots.sh <build folder>
set -eu
build=$1
cd "$(dirname "$0")/.."
ctest --test-dir "$build" -R '^desktop\.(contest|keyboard_and_layers)$' --output-on-failure
keep() {
  convert "$build/desktop-artefacts/$1.png" -trim +repage -colors 96 -strip "docs/screenshots/$2.png"
}
keep contest-mid-run run
keep review-with-results review
keep settings-switches options
ls -l docs/screenshots

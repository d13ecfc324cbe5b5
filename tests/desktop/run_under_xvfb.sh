#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual X screen of its own, in a fresh D-Bus session (for the accessibility bus).
# The display number is drawn at random from 100–999 rather than taken as the lowest free one: a server
# that has just ended removes its socket as it goes, and a new server given that same number at that moment
# (as the lowest free number often is) would lose its socket under the command. A number another server
# holds makes ours exit, and another is drawn; the display is ours only when its lock file names our
# server. The command starts only once our server answers on its display, and the server is gone, its
# files cleaned up, before this script ends. VOXTREL_TEST_SCREEN chooses the screen's size and depth
# (1920x1080x24 unless set), for a test of the window on a small screen.
set -eu
screen=${VOXTREL_TEST_SCREEN:-1920x1080x24}
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_server EXIT
attempt=0
display=
while [ -z "$display" ] && [ "$attempt" -lt 20 ]; do
  attempt=$((attempt + 1))
  candidate=$(( $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 900 + 100 ))
  Xvfb ":$candidate" -screen 0 "$screen" -nolisten tcp 2>/dev/null &
  server=$!
  tries=0
  while [ "$tries" -lt 50 ] && kill -0 "$server" 2>/dev/null; do
    # Ours, not another server on that number: the display's lock file names the server that holds it (a
    # server that lost the number to another may not have exited yet when the display answers).
    if xdpyinfo -display ":$candidate" >/dev/null 2>&1 &&
      [ "$(tr -d ' \n' < "/tmp/.X$candidate-lock" 2>/dev/null)" = "$server" ]; then
      display=$candidate
      break
    fi
    tries=$((tries + 1))
    sleep 0.1
  done
  if [ -z "$display" ]; then
    stop_server
    server=
  fi
done
if [ -z "$display" ]; then
  echo "run_under_xvfb: no X server answered" >&2
  exit 1
fi
export DISPLAY=":$display"
status=0
dbus-run-session -- "$@" || status=$?
exit "$status"

#!/bin/sh
# Runs a command on a virtual X screen of its own, in a fresh D-Bus session (for the accessibility bus).
# The server picks a free display number itself (-displayfd), so tests running side by side never race
# for one, as `xvfb-run -a` can.
set -eu
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
read -r display <"$fifo"
rm -f "$fifo"
trap 'kill "$server" 2>/dev/null || true' EXIT
export DISPLAY=":$display"
status=0
dbus-run-session -- "$@" || status=$?
exit "$status"

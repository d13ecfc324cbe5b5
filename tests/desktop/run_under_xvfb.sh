#!/bin/sh
# Runs a command on a virtual X screen of its own, in a fresh D-Bus session (for the accessibility bus).
# The server picks a free display number itself (-displayfd), so tests running side by side never race
# for one, as `xvfb-run -a` can. The command starts only once the server answers on that display (a server
# may go away at once, say when another test's server gives up the same number just then: a new one is
# started), and the server is gone, its files cleaned up, before this script ends.
set -eu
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
while [ -z "$display" ] && [ "$attempt" -lt 5 ]; do
  attempt=$((attempt + 1))
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  server=$!
  read -r candidate <"$fifo" || candidate=
  rm -f "$fifo"
  tries=0
  while [ -n "$candidate" ] && [ "$tries" -lt 50 ]; do
    if xdpyinfo -display ":$candidate" >/dev/null 2>&1; then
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

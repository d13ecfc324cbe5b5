#!/bin/sh
# Runs a desktop test in a fresh D-Bus session (for the accessibility bus) on a virtual X screen.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" "$@"

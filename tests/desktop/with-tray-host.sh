#!/usr/bin/env bash
# Runs a program on a private X server with a tray host (trayer), so that tray
# icons are available:  with-tray-host.sh <program> [args...]
# Without xvfb-run or trayer the program runs as it is and skips what needs a tray.
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v trayer >/dev/null; then
    echo "xvfb-run or trayer missing (tools/deps.sh test installs them): running without a tray host" >&2
    exec "$@"
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    trayer --edge top --align right --widthtype request --height 40 --transparent false --SetDockType true &
    host=$!
    "$@"; code=$?
    kill $host 2>/dev/null; wait $host 2>/dev/null
    exit $code' with-tray-host "$@"

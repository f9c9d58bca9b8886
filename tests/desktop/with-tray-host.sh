#!/usr/bin/env bash
# Runs a program on a private X server with a window manager (openbox, when
# installed) and a tray host (trayer), as on a desktop with tray icons:
#   with-tray-host.sh <program> [args...]
# Without xvfb-run or trayer the program runs as it is and skips what needs a tray.
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v trayer >/dev/null; then
    echo "xvfb-run or trayer missing (tools/deps.sh test installs them): running without a tray host" >&2
    exec "$@"
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    manager=
    if command -v openbox >/dev/null; then
        openbox --sm-disable >/dev/null 2>&1 &
        manager=$!
        sleep 0.5
    fi
    trayer --edge top --align right --widthtype request --height 40 --transparent false --SetDockType true &
    host=$!
    "$@"; code=$?
    kill $host $manager 2>/dev/null; wait $host $manager 2>/dev/null
    exit $code' with-tray-host "$@"

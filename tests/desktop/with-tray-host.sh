#!/usr/bin/env bash
# Runs a program on a private X server with a window manager (openbox, when
# installed) and a tray host (trayer), as on a desktop with tray icons:
#   with-tray-host.sh <program> [args...]
# Without xvfb-run or trayer nothing runs and the exit code is 77, which ctest
# reports as a skip (SKIP_RETURN_CODE).
set -uo pipefail
for tool in xvfb-run trayer; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (tools/deps.sh test installs it): no tray host to run $1 with" >&2
        exit 77
    fi
done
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

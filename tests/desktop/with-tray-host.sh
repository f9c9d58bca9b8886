#!/usr/bin/env bash
# Runs a program on a private X server with a tray host (trayer), so that tray
# icons are available:  with-tray-host.sh <program> [args...]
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
    trayer --edge top --align right --widthtype request --height 40 --transparent false --SetDockType true &
    host=$!
    "$@"; code=$?
    kill $host 2>/dev/null; wait $host 2>/dev/null
    exit $code' with-tray-host "$@"

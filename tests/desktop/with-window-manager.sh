#!/usr/bin/env bash
# Runs a program on a private X server with a window manager (openbox) and no
# tray host:  with-window-manager.sh <program> [args...]
# Without xvfb-run or openbox the program runs as it is and skips what needs them.
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v openbox >/dev/null; then
    echo "xvfb-run or openbox missing (tools/deps.sh test installs them): running without a window manager" >&2
    exec "$@"
fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    "$@"; code=$?
    kill $manager 2>/dev/null; wait $manager 2>/dev/null
    exit $code' with-window-manager "$@"

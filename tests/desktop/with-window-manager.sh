#!/usr/bin/env bash
# Runs a program on a private X server with a window manager (openbox) and no
# tray host:  with-window-manager.sh <program> [args...]
# Without xvfb-run or openbox nothing runs and the exit code is 77, which ctest
# reports as a skip (SKIP_RETURN_CODE).
set -uo pipefail
for tool in xvfb-run openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (tools/deps.sh test installs it): no window manager to run $1 with" >&2
        exit 77
    fi
done
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    "$@"; code=$?
    kill $manager 2>/dev/null; wait $manager 2>/dev/null
    exit $code' with-window-manager "$@"

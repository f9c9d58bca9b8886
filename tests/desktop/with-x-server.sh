#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb) without a window manager:
#   with-x-server.sh <program> [args...]
# Without xvfb-run nothing runs and the exit code is 77, which ctest reports
# as a skip (SKIP_RETURN_CODE).
set -uo pipefail
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is missing (tools/deps.sh test installs it): no X server to run $1 on" >&2
    exit 77
fi
exec xvfb-run -a -s "-screen 0 640x480x24" "$@"

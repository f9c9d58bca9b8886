#!/usr/bin/env bash
# Builds Tavelo (Release) and starts it. Without a camera on this machine it
# starts on the shipped demo cameras.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
if [ -z "${TAVELO_SIM_CAMERAS:-}" ] && ! compgen -G "/dev/video*" >/dev/null; then
    export TAVELO_SIM_CAMERAS="$PWD/data/demo-cameras.json"
    echo "run.sh: no camera found (/dev/video* absent); starting on the demo cameras of $TAVELO_SIM_CAMERAS" >&2
fi
exec build/release/src/tavelo "$@"

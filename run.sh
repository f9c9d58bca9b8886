#!/usr/bin/env bash
# Builds Tavelo (Release) and starts it. Without a camera on this machine it
# starts on the shipped demo cameras.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release
if [ -z "${TAVELO_SIM_CAMERAS:-}" ] && ! compgen -G "/dev/video*" >/dev/null; then
    # The demo cameras keep their settings in their file: work on a copy, so
    # every start begins with the shipped demo and the repository stays clean.
    demo_dir="${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/tavelo-demo-$(id -u)"
    mkdir -p "$demo_dir"
    cp data/demo-cameras.json "$demo_dir/demo-cameras.json"
    export TAVELO_SIM_CAMERAS="$demo_dir/demo-cameras.json"
    echo "run.sh: no camera found (/dev/video* absent); starting on the demo cameras (a copy of data/demo-cameras.json in $demo_dir)" >&2
fi
exec build/release/src/tavelo "$@"

#!/usr/bin/env bash
# Start-up of the main window on the demo cameras with 1 ms per driver call:
# time to a fully built window and the driver calls start-up makes.
#   bench/window-startup.sh [passes]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_window_startup
build/bench/bench/bench_window_startup "$PWD/data/demo-cameras.json" "${1:-5}"

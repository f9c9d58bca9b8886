#!/usr/bin/env bash
# Exec to first paint of the main window for 1, 4 and 16 simulated cameras
# (1 ms per driver call) beside an empty Qt Widgets window and the floor.
# Further bench_first_paint programs (e.g. built from an earlier commit) are
# measured in the same run, interleaved.
#   bench/first-paint.sh [passes] [other bench_first_paint ...]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_first_paint
build/bench/bench/bench_first_paint "$PWD/data/demo-cameras.json" "${1:-11}" "${@:2}"

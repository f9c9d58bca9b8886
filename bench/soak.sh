#!/usr/bin/env bash
# Soak of the window (bench_soak): monitoring and force mode in turns, another
# program's edits and plug-in flips on the simulated cameras, for an hour
# unless told otherwise; prints the resident memory at start and end.
#   bench/soak.sh [seconds, default 3600] [seconds between plug-in flips, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_soak >/dev/null
build/bench/bench/bench_soak "$PWD/data/demo-cameras.json" "${1:-3600}" "${2:-10}"

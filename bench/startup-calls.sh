#!/usr/bin/env bash
# Driver calls and time of the main window's start-up for 1, 4 and 16
# simulated cameras beside the fewest calls it could make (see
# StartupCallsBench.cpp for how they are counted), then one force tick on a
# camera that already matches its profile (reads only, no writes).
#   bench/startup-calls.sh [passes]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_startup_calls bench_monitor_force
demo="$PWD/data/demo-cameras.json"
build/bench/bench/bench_startup_calls "$demo" "${1:-3}"
echo
build/bench/bench/bench_monitor_force "$demo" | grep -E "1 ms per driver call|force tick"

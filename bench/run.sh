#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo) and runs them; results on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench
demo="$PWD/data/demo-cameras.json"
for bench in build/bench/bench/bench_*; do
    [ -x "$bench" ] || continue
    [ "$(basename "$bench")" = bench_soak ] && continue # an hour: bench/soak.sh
    echo "== $(basename "$bench")"
    "$bench" "$demo"
done

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz") and runs the INI
# fuzzer for a bounded time, its corpus seeded with the INI files the tests use.
#   tools/fuzz.sh [seconds]     (default 60)
# Exit code 0: no crash, no hang, no sanitizer report in that time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
tools/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target ini_fuzz

work="build/fuzz/ini-corpus"
mkdir -p "$work"
cp -n fuzz/corpus/ini/* "$work"/ 2>/dev/null || true
# The files the tests write and read, cut out of the test sources as they stand.
python3 tools/fuzz-seeds.py tests/core/profiles "$work"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p build/fuzz/artifacts
build/fuzz/fuzz/ini_fuzz "$work" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -max_len=4096 \
    -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1

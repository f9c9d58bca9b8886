#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz") and runs them for a
# bounded time each: the INI fuzzer, its corpus seeded with the INI files the
# tests use, then the whole profile apply (bytes -> INI -> engine -> simulated
# cameras, with a fault picked by the first byte).
#   tools/fuzz.sh [seconds] [ini|apply|all]     (default 60 each, all)
# Exit code 0: no crash, no hang, no sanitizer report in that time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
which="${2:-all}"
tools/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target ini_fuzz profile_apply_fuzz

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p build/fuzz/artifacts

if [[ "$which" == all || "$which" == ini ]]; then
    work="build/fuzz/ini-corpus"
    mkdir -p "$work"
    cp -n fuzz/corpus/ini/* "$work"/ 2>/dev/null || true
    # The files the tests write and read, cut out of the test sources as they stand.
    python3 tools/fuzz-seeds.py tests/core/profiles "$work"
    build/fuzz/fuzz/ini_fuzz "$work" \
        -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -max_len=4096 \
        -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
fi

if [[ "$which" == all || "$which" == apply ]]; then
    work="build/fuzz/apply-corpus"
    mkdir -p "$work"
    # Seeds: the profile files of the corpus, each behind a "no fault" byte.
    for seed in fuzz/corpus/ini/*; do
        [[ -e "$work/$(basename "$seed")" ]] || { printf '\0'; cat "$seed"; } >"$work/$(basename "$seed")"
    done
    build/fuzz/fuzz/profile_apply_fuzz "$work" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix=build/fuzz/artifacts/apply- -print_final_stats=1
fi

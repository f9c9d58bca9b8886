#!/usr/bin/env bash
# Builds everything in Debug with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test under ctest.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh test
preset=debug-asan
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tavelo-xdg.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
ctest --preset "$preset" -j2 "$@"

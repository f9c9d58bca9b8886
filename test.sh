#!/usr/bin/env bash
# Checks that every C++ file is formatted as .clang-format says
# (tools/format-check.sh); builds everything in Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test under ctest; then builds the
# Debian package (Release) and checks it (tools/package-check.sh); then the
# Windows cross build and its tests under Wine (tools/windows-tests.sh;
# TAVELO_SKIP_WINDOWS=1 leaves them out).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh test
tools/format-check.sh
preset=debug-asan
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tavelo-xdg.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
ctest --preset "$preset" -j2 "$@"

# The Debian package from the Release build, and its checks.
tools/package-check.sh

if [ "${TAVELO_SKIP_WINDOWS:-0}" != 1 ]; then
    tools/windows-tests.sh
fi

#!/usr/bin/env bash
# Builds the Windows cross build (mingw-w64) and runs its tests under Wine.
#   tools/windows-tests.sh [ctest arguments...]
# One Wine prefix per build folder and one wineserver for the whole run:
# without a persistent server every test waits seconds for the server that
# ctest's first test started.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh windows

preset=windows-cross
build=build/$preset
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
mkdir -p "$WINEPREFIX"

# Windows and the Win32 tests (hot keys, device notifications) need an X
# display: a private Xvfb unless one is given.
xvfb_pid=""
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${TAVELO_WINE_DISPLAY:-}" ]; then
    for n in $(seq 140 199); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
        break
    done
else
    export DISPLAY="$TAVELO_WINE_DISPLAY"
fi

wineserver -p
# Plain wineboot: it creates or updates the prefix and starts its services
# once. "wineboot -i" would start a second service manager beside the first,
# and COM calls that need a service (rpcss) can then wait without end.
wine wineboot </dev/null >/dev/null 2>&1
# Start the services the device enumerator uses before the tests do: a test
# that is the first to need them can wait for them past its time limit.
wine "$build/src/tavelo-list.exe" </dev/null >/dev/null 2>&1 || true
ctest --preset "$preset" -j2 "$@"

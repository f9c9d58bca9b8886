#!/usr/bin/env bash
# Runs a program beside a headless Wayland compositor of its own (weston, with
# no panel that lists windows and no tray), WAYLAND_DISPLAY naming its socket:
#   with-wayland-compositor.sh <program> [args...]
# The compositor lets its clients take screenshots (weston-screenshooter).
# Without weston nothing runs and the exit code is 77, which ctest reports as
# a skip (SKIP_RETURN_CODE).
set -uo pipefail
if ! command -v weston >/dev/null; then
    echo "SKIP: weston is missing (tools/deps.sh test installs it): no compositor to run $1 with" >&2
    exit 77
fi
runtime="$(mktemp -d /tmp/tavelo-wayland.XXXXXX)"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
weston --backend=headless-backend.so --socket=tavelo-test --width=1024 --height=768 --use-pixman --debug \
    --idle-time=0 >"$runtime/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
    [ -S "$runtime/tavelo-test" ] && break
    sleep 0.1
done
export WAYLAND_DISPLAY="$runtime/tavelo-test"
unset DISPLAY
"$@"; code=$?
kill $compositor 2>/dev/null; wait $compositor 2>/dev/null
rm -rf "$runtime"
exit $code

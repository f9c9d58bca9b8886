#!/usr/bin/env bash
# Starts Tavelo under a virtual X display on the demo cameras and saves a
# screenshot of its window.
#   tools/screenshot.sh <output.png> [tavelo binary]
# The binary defaults to build/release/src/tavelo (built by ./run.sh), then
# build/debug-asan/src/tavelo.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: tools/screenshot.sh <output.png> [tavelo binary]}"
case "$out" in /*) ;; *) out="$OLDPWD/$out" ;; esac
bin="${2:-}"
if [ -z "$bin" ]; then
    for candidate in build/release/src/tavelo build/debug-asan/src/tavelo; do
        [ -x "$candidate" ] && { bin="$candidate"; break; }
    done
fi
[ -n "$bin" ] && [ -x "$bin" ] || { echo "screenshot.sh: no tavelo binary; run ./run.sh or ./test.sh first" >&2; exit 1; }

work="$(mktemp -d /tmp/tavelo-shot.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
cp data/demo-cameras.json "$work/cameras.json"

cat > "$work/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
bin="$1"; out="$2"; work="$3"
"$bin" >"$work/tavelo.log" 2>&1 &
pid=$!
# Wait for the window to be mapped, then let it settle.
for _ in $(seq 1 100); do
    if xdotool search --name "^Tavelo" >/dev/null 2>&1; then break; fi
    sleep 0.2
done
sleep 1.5
id="$(xdotool search --name "^Tavelo" | head -n1)"
if [ -n "$id" ]; then
    import -window "$id" "$out"
else
    import -window root "$out"
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"

env -i PATH="/usr/bin:/bin" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    TAVELO_SIM_CAMERAS="$work/cameras.json" ASAN_OPTIONS="detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$work/shoot.sh" "$(realpath "$bin")" "$out" "$work"
echo "screenshot saved to $out"

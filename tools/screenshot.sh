#!/usr/bin/env bash
# Starts Tavelo under a virtual X display with a window manager (openbox) on a
# copy of the demo cameras, with a fresh home folder, and saves a screenshot of
# its window; with --options also one of the options panel, opened with a
# click on the options button as a user would; with --picture one of the main
# window beside the picture window, opened with a click on the picture button
# after the start-up tip is closed, with Brightness raised by two clicks on its
# slider.
#   tools/screenshot.sh <window.png> [--options <options.png>] [--picture <picture.png>] [--scale <factor>] [tavelo binary]
# The binary defaults to build/release/src/tavelo (built by ./run.sh), then
# build/debug-asan/src/tavelo.
set -euo pipefail
usage="usage: tools/screenshot.sh <window.png> [--options <options.png>] [--picture <picture.png>] [--scale <factor>] [tavelo binary]"
cd "$(dirname "$0")/.."
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$OLDPWD/$1" ;; esac; }
out="$(absolute "${1:?$usage}")"
shift
options="" picture="" scale="1" bin=""
while [ $# -gt 0 ]; do
    case "$1" in
        --options) options="$(absolute "${2:?$usage}")"; shift 2 ;;
        --picture) picture="$(absolute "${2:?$usage}")"; shift 2 ;;
        --scale) scale="${2:?$usage}"; shift 2 ;;
        *) bin="$1"; shift ;;
    esac
done
if [ -z "$bin" ]; then
    for candidate in build/release/src/tavelo build/debug-asan/src/tavelo; do
        [ -x "$candidate" ] && { bin="$candidate"; break; }
    done
fi
[ -n "$bin" ] && [ -x "$bin" ] || { echo "screenshot.sh: no tavelo binary; run ./run.sh or ./test.sh first" >&2; exit 1; }
for tool in xvfb-run openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (tools/deps.sh test installs it)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/tavelo-shot.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
cp data/demo-cameras.json "$work/cameras.json"

cat > "$work/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
bin="$1"; out="$2"; options="$3"; scale="$4"; work="$5"; picture="$6"
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
sleep 0.5
"$bin" >"$work/tavelo.log" 2>&1 &
pid=$!
# Wait for the window to be mapped, then let it settle.
id=""
for _ in $(seq 1 100); do
    id="$(xdotool search --onlyvisible --name "^Tavelo" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] && break
    sleep 0.2
done
[ -n "$id" ] || { echo "screenshot.sh: the window did not appear" >&2; cat "$work/tavelo.log" >&2; exit 1; }
sleep 1.5
import -window "$id" "$out"
if [ -n "$picture" ]; then
    at() { awk -v s="$scale" -v v="$1" 'BEGIN { printf "%d", v * s }'; }
    xdotool windowmove "$id" 10 10
    # The start-up tip's OK, then the picture button left of the tool bar's seven.
    xdotool mousemove --window "$id" "$(at 344)" "$(at 342)" click 1
    sleep 0.5
    xdotool mousemove --window "$id" "$(at $((439 - 6 - 8 * 26 + 4 + 11)))" "$(at $((500 + 7 + 11)))" click 1
    sleep 1.5
    # Brightness up: two clicks right of the slider's handle (a page step each).
    xdotool mousemove --window "$id" "$(at 300)" "$(at 72)" click 1
    sleep 0.3
    xdotool mousemove --window "$id" "$(at 320)" "$(at 72)" click 1
    xdotool mousemove --window "$id" "$(at 5)" "$(at 5)"
    sleep 1.5
    view="$(xdotool search --onlyvisible --name "^Picture" | head -n1)"
    # Both windows with their frames, from the screen.
    right=0 bottom=0
    for w in "$id" "$view"; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        right=$(( X + WIDTH > right ? X + WIDTH : right ))
        bottom=$(( Y + HEIGHT > bottom ? Y + HEIGHT : bottom ))
    done
    import -window root -crop "$((right + 10))x$((bottom + 10))+0+0" +repage "$picture"
fi
if [ -n "$options" ]; then
    # The options button: the first of the tool bar's buttons at the right,
    # in the window's own units.
    x="$(awk -v s="$scale" 'BEGIN { printf "%d", (439 - 6 - 7 * 26 + 4 + 11) * s }')"
    y="$(awk -v s="$scale" 'BEGIN { printf "%d", (500 + 7 + 11) * s }')"
    xdotool mousemove --window "$id" "$x" "$y" click 1
    sleep 1
    # The mouse away from the buttons, so no hint covers the panel.
    xdotool mousemove --window "$id" 5 5
    sleep 0.5
    import -window "$id" "$options"
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
kill "$manager" 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"

env -i PATH="/usr/bin:/bin" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    TAVELO_SIM_CAMERAS="$work/cameras.json" ASAN_OPTIONS="detect_leaks=0" QT_QPA_PLATFORM=xcb \
    QT_SCALE_FACTOR="$scale" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$work/shoot.sh" "$(realpath "$bin")" "$out" "$options" "$scale" "$work" "$picture"
echo "screenshot saved to $out${options:+ and $options}${picture:+ and $picture}"

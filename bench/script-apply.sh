#!/usr/bin/env bash
# A script's "tavelo -silent -file:<profile>" on the simulated demo cameras:
# wall time, peak memory and the driver calls of the run, medians of
# interleaved runs. With a second program (e.g. a build of an older commit)
# both are run turn about and printed side by side.
#   bench/script-apply.sh <tavelo> [<tavelo to compare>] [runs]
set -euo pipefail
program=${1:?usage: bench/script-apply.sh <tavelo> [<tavelo to compare>] [runs]}
other=${2:-}
runs=${3:-7}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_once() { # program label index
    local dir="$work/$2-$3"
    mkdir -p "$dir"/home/{config,data,cache,state,runtime}
    chmod 700 "$dir/home/runtime"
    cp "$here/data/demo-cameras.json" "$dir/sim.json"
    local path
    path=$(python3 -c "import json,sys;print(json.load(open(sys.argv[1]))['cameras'][0]['path'])" "$dir/sim.json")
    # Every setting of the PTZ camera, each a valid value that differs from the camera's.
    {
        printf '[Camera Settings]\nCamera Name=Tavelo_Demo_PTZ_Pro\nCamera Path=%s\n' "$path"
        printf '%s\n' BacklightCompensation=2 Brightness=-10 ColorEnable=0 Contrast=70 ExposureAUTO=0 Exposure=-8 \
            FocusAUTO=0 Focus=120 Gain=30 Gamma=150 HueAUTO=1 Hue=-20 IrisAUTO=1 Iris=7 Pan=-15 Roll=5 Saturation=80 \
            Sharpness=25 Tilt=10 WhiteBalanceAUTO=0 WhiteBalance=5000 Zoom=200 Frequency=60 LowLightCompensation=1
    } >"$dir/desk.ccs"
    local code=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" \
        XDG_DATA_HOME="$dir/home/data" XDG_CACHE_HOME="$dir/home/cache" XDG_STATE_HOME="$dir/home/state" \
        XDG_RUNTIME_DIR="$dir/home/runtime" TAVELO_SIM_CAMERAS="$dir/sim.json" TAVELO_SIM_STATS="$dir/stats.json" \
        ASAN_OPTIONS=detect_leaks=0 /usr/bin/time -f "%e %M" -o "$dir/time" "$1" -silent -file:"$dir/desk.ccs" \
        >/dev/null 2>"$dir/err" || code=$?
    echo "$code" >"$dir/code"
}

for i in $(seq "$runs"); do
    run_once "$program" new "$i"
    [ -n "$other" ] && run_once "$other" old "$i"
done

python3 - "$work" "$runs" "$other" <<'PY'
import json, statistics, sys, pathlib
work, runs, other = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
def figures(label):
    times, mems, calls, codes = [], [], [], set()
    for i in range(1, runs + 1):
        d = work / f"{label}-{i}"
        t, m = (d / "time").read_text().split()[-2:]
        times.append(float(t)); mems.append(int(m) / 1024)
        codes.add((d / "code").read_text().strip())
        stats = json.loads((d / "stats.json").read_text())
        per = {k: sum(v.values()) for k, v in stats["cameras"].items()}
        calls.append((stats.get("enumerate", 0), sum(per.values()), sum(stats["cameras"].get(k, {}).get("bind", 0) for k in stats["cameras"])))
    enum, total, binds = calls[-1]
    return statistics.median(times), statistics.median(mems), enum, total, binds, ",".join(sorted(codes))
rows = [("this build", figures("new"))]
if other:
    rows.append(("compared build", figures("old")))
print(f"{'silent file apply':<16} {'time s':>8} {'peak MB':>8} {'enumerations':>13} {'driver calls':>13} {'binds':>6} {'exit':>5}")
for label, (t, m, e, c, b, code) in rows:
    print(f"{label:<16} {t:8.3f} {m:8.1f} {e:13d} {c:13d} {b:6d} {code:>5}")
PY

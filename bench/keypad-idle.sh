#!/usr/bin/env bash
# Idle cost of the keypad file exchange: the program runs on the demo cameras
# (offscreen) with the exchange on and nothing happening; over a window of
# seconds it reports its wake-ups per second (context switches from
# /proc/<pid>/status) and its CPU time, beside what a 50 ms poll of the
# command file costs at least (20 wake-ups per second). One command is sent
# at the end to show the exchange was live.
#   bench/keypad-idle.sh [seconds]
# TAVELO_PROGRAM=<path> measures that program instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
program="${TAVELO_PROGRAM:-}"
if [ -z "$program" ]; then
    tools/deps.sh test
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target tavelo >/dev/null
    program="$PWD/build/bench/src/tavelo"
fi

home="$(mktemp -d /tmp/tavelo-idle.XXXXXX)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/runtime" "$home/Documents/Tavelo6/Tavelo_Demo_Webcam" && chmod 700 "$home/runtime"
printf '[Camera Settings]\nBrightness=99\n' >"$home/Documents/Tavelo6/Tavelo_Demo_Webcam/Evening.ccs"
cp data/demo-cameras.json "$home/cameras.json"
HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    TAVELO_SIM_CAMERAS="$home/cameras.json" QT_QPA_PLATFORM=offscreen \
    env -u XDG_DOCUMENTS_DIR -u DISPLAY -u WAYLAND_DISPLAY "$program" >/dev/null 2>&1 &
pid=$!
sleep 3 # start-up and its after-effects

switches() { awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
s0=$(switches); c0=$(cpu_ticks)
sleep "$seconds"
s1=$(switches); c1=$(cpu_ticks)
hz=$(getconf CLK_TCK)

awk -v s="$((s1 - s0))" -v c="$((c1 - c0))" -v t="$seconds" -v hz="$hz" 'BEGIN {
    printf "idle with the exchange on:  %.1f wake-ups/s, CPU %.2f%%\n", s / t, 100 * c / hz / t
    printf "50 ms poll of command.cmf:  20.0 wake-ups/s at least (one timer tick per poll)\n"
}'

start=$(date +%s%N)
printf '[IPC]\ncommand=IPC_querycams\n' >"$home/Documents/Tavelo6/command.cmf"
while [ -e "$home/Documents/Tavelo6/command.cmf" ]; do sleep 0.005; done
echo "a query answered in $((($(date +%s%N) - start) / 1000000)) ms: $(wc -l <"$home/Documents/Tavelo6/queryresult.qrs") records"

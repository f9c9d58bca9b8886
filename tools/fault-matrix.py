#!/usr/bin/env python3
"""Fault matrix of loading a profile: every setting of the simulated PTZ
camera refusing its get, set or range call in turn, each loaded two ways:
  - script: `tavelo -silent -file:` against that camera;
  - window: the window's own load, the profile being the camera's autoload
    profile at start-up (the log is read through the tests' log probe).
The simulated cameras count each call they refused (TAVELO_SIM_STATS), so
the matrix knows which failures a load met. For each case it checks:
  - script: the exit code is 1 when the refused call is a write the profile
    needs (set), 0 or 1 otherwise, never a crash or another code; the window
    ends as the probe asks (no crash, no hang);
  - a refused call that was made is never reported as success: the script
    exits 1 and names the setting on standard error, the window's log names
    camera and setting and says "loaded with errors", not "loaded";
  - standard error and the log name no other setting;
  - every other setting of the profile was applied.

  tools/fault-matrix.py [tavelo binary] [probe plug-in folder]
      (defaults build/debug-asan/src/tavelo and build/debug-asan/tests/e2e/probe-plugins)
  tools/fault-matrix.py --script-only [tavelo binary]
Exit code 0 when every case holds."""

import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ARGS = [a for a in sys.argv[1:] if a != "--script-only"]
SCRIPT_ONLY = "--script-only" in sys.argv[1:]
BINARY = Path(ARGS[0]) if ARGS else ROOT / "build/debug-asan/src/tavelo"
PROBE = Path(ARGS[1]) if len(ARGS) > 1 else ROOT / "build/debug-asan/tests/e2e/probe-plugins"
CAMERA = "Tavelo Demo PTZ Pro"
PROFILE = "matrix"
CALLS = ("get_error", "set_error", "range_error")


def clean_name(text):
    out = []
    for c in text.strip():
        if c.isascii() and c.isalnum():
            out.append(c)
        elif c in " _+":
            out.append("_")
    return "".join(out)


def wanted_values(camera):
    """A value per setting that differs from the camera's current one."""
    values = {}
    for name, p in camera["properties"].items():
        if name == "Frequency":
            values[name] = 60
        elif name == "LowLightCompensation":
            values[name] = 1
        else:
            step = max(1, p.get("step", 1))
            v = p["value"] + step
            values[name] = v if v <= p["max"] else p["value"] - step
    return values


def profile_text(camera, values):
    lines = ["[Camera Settings]", "Camera Name=" + clean_name(camera["name"]), "Camera Path=" + camera["path"]]
    for name, v in values.items():
        p = camera["properties"][name]
        if name not in ("Frequency", "LowLightCompensation") and p.get("caps", 0) & 1:
            lines.append(name + "AUTO=0")
        lines.append(f"{name}={v}")
    return "\r\n".join(lines) + "\r\n"


def applied_value(camera, name):
    p = camera["properties"][name]
    if name == "Frequency":
        return {1: 50, 2: 60}.get(p["value"], p["value"])
    return p["value"]


def prepare(demo, setting, call, work):
    """The camera file with the one refusal, the profile text and a private home."""
    doc = json.loads(json.dumps(demo))
    camera = next(c for c in doc["cameras"] if c["name"] == CAMERA)
    values = wanted_values(camera)
    camera["properties"][setting][call] = "0x80004005"
    sim = work / "cameras.json"
    sim.write_text(json.dumps(doc, indent=1))
    home = work / "home"
    runtime = work / "runtime"
    for d in (home, runtime):
        d.mkdir(exist_ok=True)
    os.chmod(runtime, 0o700)
    stats = work / "stats.json"
    env = dict(os.environ, TAVELO_SIM_CAMERAS=str(sim), TAVELO_SIM_STATS=str(stats), HOME=str(home),
               XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(home / ".config"),
               XDG_DATA_HOME=str(home / ".local/share"), QT_QPA_PLATFORM="offscreen",
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests/desktop/lsan-system-libraries.supp")
               + ":print_suppressions=0")
    for name in ("XDG_DOCUMENTS_DIR", "WAYLAND_DISPLAY", "DISPLAY"):
        env.pop(name, None)
    return camera, values, sim, stats, env, profile_text(camera, values)


def refused_calls(stats, setting, call):
    """How often the camera refused the case's call during the run."""
    if not stats.exists():
        return 0
    counts = json.loads(stats.read_text()).get("cameras", {}).get(CAMERA, {})
    return counts.get("refused", {}).get(setting + "." + call.removesuffix("_error"), 0)


def other_settings_applied(sim, values, setting):
    after = json.loads(sim.read_text())
    camera_after = next(c for c in after["cameras"] if c["name"] == CAMERA)
    return [f"{name} is {applied_value(camera_after, name)}, the profile says {v}"
            for name, v in values.items() if name != setting and applied_value(camera_after, name) != v]


def run_script_case(demo, setting, call, work):
    camera, values, sim, stats, env, text = prepare(demo, setting, call, work)
    profile = work / "matrix.ccs"
    profile.write_text(text, newline="")
    try:
        run = subprocess.run([str(BINARY), "-silent", "-file:" + str(profile)], env=env, capture_output=True,
                             text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return ["the script run did not end within 120 s"]
    faults = []
    if run.returncode not in (0, 1):
        faults.append(f"exit code {run.returncode}")
    if call == "set_error" and run.returncode != 1:
        faults.append(f"a refused write exited {run.returncode}, not 1")
    for line in run.stderr.splitlines():
        if line.startswith("Tavelo: camera") and (CAMERA not in line or setting not in line):
            faults.append("standard error names another setting: " + line)
    if run.returncode == 1 and setting not in run.stderr:
        faults.append("exit 1 without a line naming " + setting)
    if refused_calls(stats, setting, call) and (run.returncode == 0 or setting not in run.stderr):
        faults.append(f"the refused {call.removesuffix('_error')} was reported as success "
                      f"(exit {run.returncode}, standard error names {setting}: {setting in run.stderr})")
    return faults + other_settings_applied(sim, values, setting)


def run_window_case(demo, setting, call, work):
    camera, values, sim, stats, env, text = prepare(demo, setting, call, work)
    data = work / "home" / "Documents" / "Tavelo6"
    folder = data / clean_name(CAMERA)
    folder.mkdir(parents=True)
    (folder / (PROFILE + ".ccs")).write_text(text, newline="")
    (data / "Tavelo.ini").write_text(f"[Tavelo-Settings]\r\nInitialInfo=1\r\n[{CAMERA}]\r\n"
                                     f"AutoLoadProfile={PROFILE}\r\n", newline="")
    log = work / "window.log"
    boxes = work / "boxes.txt"
    # The probe closes message boxes (noting their text) and ends the program once start-up (and so the autoload) is over, writing the log.
    env.update(QT_PLUGIN_PATH=str(PROBE), QT_QPA_GENERIC_PLUGINS="tavelologprobe", TAVELO_PROBE_LOG=str(log),
               TAVELO_PROBE_DIALOGS=str(boxes), TAVELO_PROBE_CLOSE_MS="0")
    try:
        run = subprocess.run([str(BINARY)], env=env, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return ["the window did not end within 120 s"]
    faults = []
    if run.returncode != 99:
        faults.append(f"the window ended with {run.returncode}, not as the probe asked: {run.stderr[-300:]}")
        return faults
    lines = log.read_text().splitlines() if log.exists() else []
    # A failure is reported in the log, or in a message box.
    shown = boxes.read_text().splitlines() if boxes.exists() else []
    failures = [l for l in lines + shown if f'Camera "{CAMERA}", setting' in l]
    for line in failures:
        if not re.search(r"setting " + re.escape(setting) + r"\b", line):
            faults.append("the log names another setting: " + line)
    loaded_clean = any(l.endswith(f" {PROFILE} loaded") for l in lines)
    if refused_calls(stats, setting, call):
        if not failures:
            faults.append(f"the refused {call.removesuffix('_error')} is not in the log")
        if loaded_clean:
            faults.append(f"the refused {call.removesuffix('_error')} was reported as success (\"{PROFILE} loaded\")")
    if call == "set_error" and not any(f"{PROFILE} loaded with errors" in l for l in lines):
        faults.append("a refused write without \"loaded with errors\"")
    return faults + other_settings_applied(sim, values, setting)


def main():
    if not BINARY.exists():
        print(f"fault-matrix: no binary at {BINARY} (build the tavelo target first)", file=sys.stderr)
        return 2
    if not SCRIPT_ONLY and not (PROBE / "generic").is_dir():
        print(f"fault-matrix: no log probe in {PROBE} (build the tavelo_logprobe target, or --script-only)",
              file=sys.stderr)
        return 2
    demo = json.loads((ROOT / "data/demo-cameras.json").read_text())
    camera = next(c for c in demo["cameras"] if c["name"] == CAMERA)
    ways = [("script", run_script_case)] + ([] if SCRIPT_ONLY else [("window", run_window_case)])
    failed = 0
    cases = 0
    for setting in camera["properties"]:
        for call in CALLS:
            for way, run_case in ways:
                cases += 1
                with tempfile.TemporaryDirectory(prefix="tavelo-matrix-") as tmp:
                    faults = run_case(demo, setting, call, Path(tmp))
                status = "ok" if not faults else "FAIL"
                print(f"{status:4} {way:6} {setting:22} {call:12} {'; '.join(faults)}", flush=True)
                failed += bool(faults)
    print(f"{cases - failed} of {cases} cases hold")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fault matrix of the script apply: every setting of the simulated PTZ camera
refusing its get, set or range call in turn, each applied with
`tavelo -silent -file:` against that camera. For each case it checks:
  - the exit code: 1 when the refused call is a write the profile needs
    (set), 0 or 1 otherwise, never a crash or another code;
  - standard error: every line names the camera and the failing setting;
  - every other setting of the profile was applied.
The window load runs the same matrix in the core tests (ProfileEngineTest).

  tools/fault-matrix.py [path to the tavelo binary]   (default build/debug-asan/src/tavelo)
Exit code 0 when every case holds."""

import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BINARY = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build/debug-asan/src/tavelo"
CAMERA = "Tavelo Demo PTZ Pro"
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


def run_case(demo, setting, call, work):
    doc = json.loads(json.dumps(demo))
    camera = next(c for c in doc["cameras"] if c["name"] == CAMERA)
    values = wanted_values(camera)
    camera["properties"][setting][call] = "0x80004005"
    sim = work / "cameras.json"
    sim.write_text(json.dumps(doc, indent=1))
    profile = work / "matrix.ccs"
    profile.write_text(profile_text(camera, values), newline="")
    home = work / "home"
    runtime = work / "runtime"
    for d in (home, runtime):
        d.mkdir(exist_ok=True)
    os.chmod(runtime, 0o700)
    env = dict(os.environ, TAVELO_SIM_CAMERAS=str(sim), HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
               XDG_CONFIG_HOME=str(home / ".config"), XDG_DATA_HOME=str(home / ".local/share"),
               QT_QPA_PLATFORM="offscreen")
    env.pop("TAVELO_SIM_STATS", None)
    run = subprocess.run([str(BINARY), "-silent", "-file:" + str(profile)], env=env, capture_output=True,
                         text=True, timeout=120)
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
    after = json.loads(sim.read_text())
    camera_after = next(c for c in after["cameras"] if c["name"] == CAMERA)
    for name, v in values.items():
        if name != setting and applied_value(camera_after, name) != v:
            faults.append(f"{name} is {applied_value(camera_after, name)}, the profile says {v}")
    return faults


def main():
    if not BINARY.exists():
        print(f"fault-matrix: no binary at {BINARY} (build the tavelo target first)", file=sys.stderr)
        return 2
    demo = json.loads((ROOT / "data/demo-cameras.json").read_text())
    camera = next(c for c in demo["cameras"] if c["name"] == CAMERA)
    failed = 0
    cases = 0
    for setting in camera["properties"]:
        for call in CALLS:
            cases += 1
            with tempfile.TemporaryDirectory(prefix="tavelo-matrix-") as tmp:
                faults = run_case(demo, setting, call, Path(tmp))
            status = "ok" if not faults else "FAIL"
            print(f"{status:4} {setting:22} {call:12} {'; '.join(faults)}")
            failed += bool(faults)
    print(f"{cases - failed} of {cases} cases hold")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

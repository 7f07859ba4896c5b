#!/usr/bin/env python3
"""Runs `keystrel --simulate` in the current X display for a while with
scripted activity (model selection, tab switches, lighting mode changes,
language switches, keyboards unplugged and plugged again) and samples its
resident memory, open file descriptors and threads.

Fails (status 1) when memory keeps growing over the second half of the run
(the slope of a least-squares line through the samples, in KB per minute,
above --max-slope), when descriptors or threads end above where they stood
after the first round of activity, or when the program dies.

  tools/soak/soak.py --program build/normal/bin/keystrel --seconds 1800 --csv soak.csv

Needs DISPLAY and xdotool. Writes nothing outside a temporary folder but the CSV.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

KEYBOARDS = [("24AE", "4076"), ("2F5D", "0C20")]
# Window-relative points that change something and open no dialog.
MODELS = [(600, 340), (600, 383)]            # the home tab's keyboard list
TABS = [(31, 90 + 60 * k) for k in range(5)]  # the tab strip, top to bottom
MODES = [(160, 75 + 30 * i) for i in range(8)]  # the lighting tab's mode list
LANGUAGE_BOX = (190, 169)                    # the settings tab's language list
LANGUAGE_ITEMS = [(190, 205), (190, 240)]    # its items once open


def sample(pid):
    rss = threads = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("Threads:"):
                threads = int(line.split()[1])
    fds = len(os.listdir(f"/proc/{pid}/fd"))
    return rss, fds, threads


def slope_kb_per_minute(points):
    """Least-squares slope of (seconds, KB) points, in KB per minute."""
    n = len(points)
    if n < 2:
        return 0.0
    mean_t = sum(t for t, _ in points) / n
    mean_v = sum(v for _, v in points) / n
    den = sum((t - mean_t) ** 2 for t, _ in points)
    if den == 0:
        return 0.0
    return 60.0 * sum((t - mean_t) * (v - mean_v) for t, v in points) / den


class Window:
    def __init__(self, wid):
        self.wid = wid

    def click(self, point, pause):
        """Clicks `point` and gives the program `pause` seconds to follow."""
        subprocess.run(["xdotool", "mousemove", "--window", self.wid, str(point[0]), str(point[1]), "click", "1"],
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(pause)


def find_window(pid, deadline):
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name", "^ORVA 100$"],
                               capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return Window(ids[0])
        time.sleep(0.2)
    return None


def activity_round(window, control, step, kinds):
    """One round: every kind of action in `kinds` once, varied by `step`."""
    if "models" in kinds:
        window.click(TABS[0], 0.3)
        window.click(MODELS[step % len(MODELS)], 0.5)
    if "tabs" in kinds:
        for tab in TABS:
            window.click(tab, 0.2)
    if "modes" in kinds:
        window.click(TABS[1], 0.2)
        window.click(MODES[step % len(MODES)], 0.3)
    if "language" in kinds:
        window.click(TABS[-1], 0.2)
        window.click(TABS[2], 0.2)  # the settings tab on a model with two tabs
        window.click(LANGUAGE_BOX, 0.3)
        window.click(LANGUAGE_ITEMS[step % len(LANGUAGE_ITEMS)], 0.3)
    if "replug" in kinds:
        vid, pid = KEYBOARDS[step % len(KEYBOARDS)]
        for command, pause in (("unplug", 0.4), ("plug", 0.6)):
            control.write(f"{command} {vid} {pid}\n")
            control.flush()
            time.sleep(pause)


ALL_KINDS = ("models", "tabs", "modes", "language", "replug")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--csv", default="")
    parser.add_argument("--max-slope", type=float, default=64.0, help="KB per minute over the second half")
    parser.add_argument("--actions", default=",".join(ALL_KINDS), help="which kinds of activity, comma-separated")
    args = parser.parse_args()
    kinds = set(args.actions.split(","))
    if not os.environ.get("DISPLAY") or not shutil.which("xdotool"):
        print("soak: needs DISPLAY and xdotool", file=sys.stderr)
        return 77

    box = tempfile.mkdtemp(prefix="keystrel-soak-")
    env = dict(os.environ)
    env.update({"XDG_CONFIG_HOME": f"{box}/config", "XDG_DATA_HOME": f"{box}/data",
                "XDG_RUNTIME_DIR": f"{box}/run", "LANG": "en_US.UTF-8"})
    os.makedirs(f"{box}/run", mode=0o700)
    fifo = f"{box}/control"
    os.mkfifo(fifo)
    env["KEYSTREL_SIM_CONTROL"] = fifo
    program = subprocess.Popen([args.program, "--simulate"], env=env, stdout=subprocess.DEVNULL,
                               stderr=open(f"{box}/stderr", "w"))
    status = 1
    try:
        # Opening the pipe waits for the program's reader.
        control = open(fifo, "w")
        window = find_window(program.pid, time.time() + 30)
        if window is None:
            print("soak: the window did not show", file=sys.stderr)
            return 1
        time.sleep(1)
        activity_round(window, control, 0, kinds)  # everything made once
        start = time.time()
        first = sample(program.pid)
        samples = [(0.0,) + first]
        step = 1
        while time.time() - start < args.seconds:
            if program.poll() is not None:
                print(f"soak: the program ended with {program.returncode}", file=sys.stderr)
                return 1
            activity_round(window, control, step, kinds)
            step += 1
            samples.append((time.time() - start,) + sample(program.pid))
        # Let what the last round started settle before the last sample.
        time.sleep(2)
        samples.append((time.time() - start,) + sample(program.pid))
        last = samples[-1]
        half = [(t, rss) for t, rss, _, _ in samples if t >= args.seconds / 2]
        slope = slope_kb_per_minute(half)
        print(f"soak: {step} rounds in {last[0]:.0f} s; resident {first[0]} -> {last[1]} KB "
              f"(slope over the second half {slope:+.1f} KB/min); descriptors {first[1]} -> {last[2]}; "
              f"threads {first[2]} -> {last[3]}")
        if args.csv:
            with open(args.csv, "w") as out:
                out.write("seconds,rss_kb,fds,threads\n")
                for t, rss, fds, threads in samples:
                    out.write(f"{t:.1f},{rss},{fds},{threads}\n")
        problems = []
        if slope > args.max_slope:
            problems.append(f"memory grows {slope:.1f} KB/min")
        if last[2] > first[1]:
            problems.append("descriptors grew")
        if last[3] > first[2]:
            problems.append("threads grew")
        for p in problems:
            print(f"soak: {p}", file=sys.stderr)
        status = 1 if problems else 0
        return status
    finally:
        if program.poll() is None:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
        if status != 0:
            sys.stderr.write(open(f"{box}/stderr").read()[-4000:])
        shutil.rmtree(box, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

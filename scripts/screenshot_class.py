#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes docs/class-view.png: the teacher's grid (`titration-curve --class`) on a private X server
and a scratch mosquitto, with benches sharing the class's vinegar titration computed from the
chemistry by `titration-curve --publish --follow`, some part-way through, their
readings from bench_class_readings, and one bench stopped (offline). Needs no root; needs the
build with its benchmarks (`make build`).

Usage: scripts/screenshot_class.py [build dir] [output.png]
BENCHES=8 sets how many benches share; SCREEN=960x720 the window's size."""

import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import classroom  # noqa: E402
from Xlib import X  # noqa: E402
import harness  # noqa: E402

CLASS = "3B"


# The block of method data above each bench's table: the sample and titrant of the class.
METHOD = ["Sample volume (mL),25", "Titrant concentration (mol/L),0.1"]


def vinegar_rows(acid, seed, ka=10 ** -4.76, sample=25.0, base=0.1):
    """25 mL of acetic acid (mol/L) titrated with 0.1 mol/L NaOH as a student records it: every
    1 mL, every 0.2 mL near the end point, pH to 0.01 with the meter's noise."""
    rng = random.Random(seed)
    end = acid * sample / base
    volumes = sorted({round(v, 1) for v in [*range(0, int(end) + 8)]
                      + [end - 1 + 0.2 * k for k in range(11)]})
    rows = []
    for v in volumes:
        total = sample + v
        ca, na = acid * sample / total, base * v / total
        lo, hi = 0.0, 14.0
        for _ in range(60):  # charge balance: H + Na = OH + acetate
            ph = (lo + hi) / 2
            h = 10 ** -ph
            if h + na - 1e-14 / h - ca * ka / (ka + h) > 0:
                lo = ph
            else:
                hi = ph
        rows.append(f"{v:.1f},{ph + rng.uniform(-0.01, 0.01):.2f}")
    return rows


def wait_until_still(server, window, width, height, timeout=30):
    """Waits until two looks at the window a second apart see the same picture."""
    look = lambda: window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
    before = look()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        time.sleep(1.0)
        now = look()
        if now == before:
            return
        before = now
    raise TimeoutError("the grid kept changing")


def main(build, output):
    curve = os.path.join(build, "src/curve-app/titration-curve")
    benches = int(os.environ.get("BENCHES", "8"))
    width, height = (int(n) for n in os.environ.get("SCREEN", "960x720").split("x"))
    with harness.XServer(width + 100, height + 100) as server, classroom.Broker() as broker, \
            tempfile.TemporaryDirectory(prefix="class-shot-") as folder:
        config = os.path.join(folder, "config")
        files = {}
        for i in range(benches):
            bench = f"bench-{i + 1:02d}"
            files[bench] = os.path.join(folder, f"{bench}.csv")
            # The class's vinegar, each bench's dilution a little off; one bench misread its
            # pipette (20 mL for 25). Most benches are past their equivalence point, a few are
            # still titrating.
            rows = vinegar_rows(0.1 * (1 + 0.01 * ((i * 7) % 5 - 2)) * (0.8 if i == 4 else 1),
                                seed=i)
            shown = rows if i % 3 else rows[:12 + 2 * i]
            with open(files[bench], "w") as f:
                f.write("\n".join([*METHOD, "Volume (mL),pH", *shown]) + "\n")
        late = sorted(files)[-1]
        # Each online bench's meter reads near its last point.
        last_ph = {b: open(p).read().split()[-1].split(",")[1] for b, p in files.items()}
        readings = subprocess.Popen(
            [os.path.join(build, "bench/bench_class_readings"), broker.address, CLASS,
             *(f"{b}={ph}" for b, ph in last_ph.items() if b != late)])
        with classroom.publishing(curve, broker, CLASS, files, config) as procs:
            time.sleep(2.0)
            procs[-1].terminate()  # the last bench stops sharing: its tile says offline
            procs[-1].wait(timeout=10)
            teacher = classroom.teacher(curve, broker, CLASS, config, server.name)
            try:
                window = None
                end = time.monotonic() + 20
                while window is None and time.monotonic() < end:
                    window = next((w for w in server.display.screen().root.query_tree().children
                                   if w.get_wm_name() == f"Class {CLASS}"), None)
                    time.sleep(0.1)
                if window is None:
                    raise RuntimeError("no teacher's window")
                window.configure(x=0, y=0, width=width, height=height)
                server.display.sync()
                # Readings for a while, then none, so that the picture comes to rest.
                time.sleep(3.0)
                readings.terminate()
                wait_until_still(server, window, width, height)
                harness.screenshot(window, width, height, output)
            finally:
                teacher.terminate()
                teacher.wait(timeout=10)
                readings.terminate()
                readings.wait(timeout=10)
    print(f"{output} ({late} offline)")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"),
         sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/class-view.png"))

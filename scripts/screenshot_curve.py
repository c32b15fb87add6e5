#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes docs/curve.png: the built titration-curve on a private X server showing an acetic acid
titration (docs/example-acetic.csv). Needs no root. Keys given after the points file (xdotool's
names, e.g. alt+g for the Gran plot) are pressed before the picture is taken.

Usage: scripts/screenshot_curve.py [program] [output.png] [points file] [key...]
SCREEN=1366x768 takes the picture on a screen of that size (1600 x 1200 otherwise)."""

import os
import shutil
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402


def wait_until_drawn(app, timeout=20):
    """Waits until two looks at the window a moment apart see the same picture."""
    size = (0, 0, *app.size())
    before = app.pixels(size)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        time.sleep(0.5)
        now = app.pixels(size)
        if now == before:
            return
        before = now
    raise TimeoutError("the window kept changing")


def main(program, output, points, keys=()):
    title = "Titration curve — " + os.path.basename(points)
    width, height = (int(n) for n in os.environ.get("SCREEN", "1600x1200").split("x"))
    with harness.XServer(width, height) as server, tempfile.TemporaryDirectory(prefix="curve-shot-") as home:
        # A home and settings of its own: the default inputs whatever the user chose, and the
        # file in a folder as a user would keep it.
        folder = os.path.join(home, "titrations", "acetic-acid")
        os.makedirs(folder)
        shutil.copy(points, folder)
        app = harness.App(server, program, cwd=folder, args=[os.path.basename(points)],
                          title=title, env={"HOME": home,
                                            "XDG_CONFIG_HOME": os.path.join(home, ".config")})
        try:
            wait_until_drawn(app)
            if keys:
                app.focus()
                for key in keys:
                    app.key(key)
                wait_until_drawn(app)
            app.screenshot(output)
            app.close_expecting_success()
        finally:
            app.close()
    print(output)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1
         else os.path.join(ROOT, "build/src/curve-app/titration-curve"),
         sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/curve.png"),
         sys.argv[3] if len(sys.argv) > 3 else os.path.join(ROOT, "docs/example-acetic.csv"),
         sys.argv[4:])

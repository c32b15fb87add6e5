#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes docs/screenshot.png: the built program on a private X server, connected to a
pseudo-terminal meter on COM9, during an acetic acid titration (docs/example-acetic.csv)
with the live curve opened by Ctrl+G beside it, the meter steady on the last reading.

Usage (as root, for the private /dev): scripts/screenshot.py [program] [output.png]"""

import os
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402

LIVE_TITLE = "Titration curve — live"
# Points of docs/example-acetic.csv as an operator records them: wide steps on the flat parts,
# narrow ones around the jump.
POINTS = [(b"0", b"2.88"), (b"4", b"4.03"), (b"8", b"4.43"), (b"12", b"4.73"), (b"16", b"5.01"),
          (b"20", b"5.35"), (b"22", b"5.63"), (b"24", b"6.14"), (b"24.6", b"6.55"),
          (b"24.9", b"7.17"), (b"25.1", b"10.31"), (b"25.4", b"10.89"), (b"26", b"11.29"),
          (b"28", b"11.75")]
STEADY = b"11.76"
MARGIN = 12  # around and between the two windows in the picture
BACKGROUND = (0xd5, 0xd9, 0xde)


def show(app, meter, reading, before):
    meter.send(reading + b"\r\n")
    return app.wait_for_change(harness.READING_AREA, before)


def settle(meter, reading, seconds):
    """The meter repeats the reading for longer than the indicator looks back (5 s), as a settled
    electrode does: the point is recorded on a stable reading, as an operator waits for."""
    for _ in range(int(seconds / 0.2)):
        meter.send(reading + b"\r\n")
        time.sleep(0.2)


def window_pixels(app, window):
    """A window's client area as rows of RGB bytes."""
    width, height = app.size(window)
    raw = window.get_image(0, 0, width, height, harness.X.ZPixmap, 0xFFFFFFFF).data
    rows = []
    for y in range(height):
        line = raw[y * width * 4:(y + 1) * width * 4]
        row = bytearray(width * 3)
        row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(row))
    return width, height, rows


def side_by_side(app, windows, output):
    """The windows as they stand on the screen, left to right, on one picture."""
    pictures = [window_pixels(app, w) for w in sorted(windows, key=lambda w: app.origin(w)[0])]
    width = sum(w for w, _, _ in pictures) + MARGIN * (len(pictures) + 1)
    height = max(h for _, h, _ in pictures) + 2 * MARGIN
    canvas = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    x = MARGIN
    for w, h, rows in pictures:
        for y, row in enumerate(rows):
            canvas[MARGIN + y][x * 3:(x + w) * 3] = row
        x += w + MARGIN
    harness.write_png(output, width, height, b"".join(b"\0" + bytes(row) for row in canvas))


def main(program, output):
    if not harness.private_dev_available():
        sys.exit("needs root and mount namespaces (unshare) for the meter on COM9")
    with harness.XServer() as server, harness.Meter() as meter, \
            tempfile.TemporaryDirectory(prefix="screenshot-config-") as config, \
            harness.PrivateDev({"COM9": meter.path}) as dev:
        # Settings of its own: the curve's default inputs whatever the user chose.
        app = harness.App(server, program, prefix=dev.prefix, env={"XDG_CONFIG_HOME": config})
        try:
            app.focus()
            app.click_on(harness.BTN_CONNECT)
            meter.wait_until_configured()
            app.key("ctrl+g")
            curve = app.wait_for_window(LIVE_TITLE)
            shown = app.pixels(harness.READING_AREA)
            for volume, reading in POINTS:
                shown = show(app, meter, reading, shown)
                settle(meter, reading, 5.6)
                app.focus()
                app.click_on(harness.EDIT1)
                app.key("ctrl+a")
                app.type_text(volume.decode())
                app.click_on(harness.BUTTON1)
            settle(meter, STEADY, 6)
            app.click_on(harness.EDIT1)  # the cursor back in the volume box, ready for the next
            time.sleep(0.5)
            side_by_side(app, [app.window, curve], output)
            app.close_expecting_success()
        finally:
            app.close()
    print(output)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/src/app/titration-logger"),
         sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/screenshot.png"))

# SPDX-License-Identifier: MIT
"""The live titration curve as the operator uses it: Ctrl+G in the logger opens the curve beside
it, each recorded point shows there at once, the stability indicator follows the meter, the
curve closes and comes back from the table's context menu, and closing the logger ends both.
The current pH shows in large figures at the top; when the meter goes silent the indicator says
so, and a point recorded then is drawn hollow, listed and left out. Results are read over AT-SPI
as a screen reader gets them. data.txt is as without the curve.
Needs root for the meter on COM9; runs on a private X server and D-Bus session bus.

Usage: test_live_curve.py PROGRAM [PICTURE.png]: with a picture, the live window is saved to it
as it shows the point recorded on a silent meter (the README's picture)."""

import fcntl
import os
import re
import tempfile
import termios
import time

import pyatspi  # connects on first use, so after the private bus has been set up

import harness
from test_accessibility import A11Y_ENV, names, showing, wait_for

LIVE_TITLE = "Titration curve — live"
GRID = (80, 64, 201, 337)

# A strong acid: pH 2 up to 25 mL, 12 after; a row whose volume is no number in the middle.
STEPS = [(b"0", b"2.00"), (b"10", b"2.00"), (b"20", b"2.00"), (b"n/a", b"2.00"),
         (b"24.9", b"2.00"), (b"25.1", b"12.00"), (b"30", b"12.00"), (b"40", b"12.00"),
         (b"50", b"12.00")]
POINTS = sum(1 for volume, _ in STEPS if volume != b"n/a")
# Recorded after the meter has gone silent: the table takes the last value shown.
STALE = (b"60", b"12.00")


def labels(frame):
    return names(showing(frame, "label"))


def shows(frame, text):
    """The frame's label texts once one of them is `text`, else None."""
    found = labels(frame)
    return found if text in found else None


def live_frame(program):
    return next((a for a in program if a.getRoleName() == "frame" and a.name == LIVE_TITLE),
                None)


def waiting(meter):
    """Bytes the meter sent that the program has not read yet."""
    return int.from_bytes(fcntl.ioctl(meter.slave, termios.FIONREAD, b"\0\0\0\0"), "little")


def record(app, logger, program, meter, volume, reading):
    """The meter sends the reading and the logger has read and shows it, so the point is
    recorded on a current reading; then the volume is typed into the box and recorded, as in
    test_titration.py."""
    meter.send(reading + b"\r\n")
    wait_for(f"reading {reading}", lambda: waiting(meter) == 0 and shows(
        logger, reading.decode()), program)
    type_and_record(app, volume)


def type_and_record(app, volume):
    app.focus()
    app.click_on(harness.EDIT1)
    app.key("ctrl+a")
    app.type_text(volume.decode())
    app.click_on(harness.BUTTON1)


def feed_until(meter, readings, probe, program, what, timeout=20):
    """The meter sends the readings one after another, one every 0.2 s, over and over, until
    probe() holds; returns its result."""
    end = time.monotonic() + timeout
    i = 0
    while True:
        meter.send(readings[i % len(readings)] + b"\r\n")
        i += 1
        time.sleep(0.2)
        program.clearCache()
        try:
            result = probe()
        except Exception:  # an object that went away while probed counts as not yet
            result = None
        if result:
            return result
        if time.monotonic() > end:
            raise TimeoutError(f"over AT-SPI: no {what}")


def main(executable, picture=None):
    harness.require_private_dev()
    with harness.XServer() as server, harness.Meter() as meter, \
            tempfile.TemporaryDirectory(prefix="titration-live-config-") as config, \
            harness.PrivateDev({"COM9": meter.path}) as dev:
        os.environ["DISPLAY"] = server.name
        app = harness.App(server, executable, prefix=dev.prefix,
                          env={**A11Y_ENV, "XDG_CONFIG_HOME": config})
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            program = wait_for("application", lambda: next(
                (a for a in desktop if a is not None and a.name == "titration-logger"), None),
                desktop)
            logger = wait_for("logger", lambda: next(
                (a for a in program if a.getRoleName() == "frame"
                 and a.name == harness.TITLE), None), program)

            app.focus()
            app.click_on(harness.BTN_CONNECT)
            meter.wait_until_configured()

            # Ctrl+G: the live curve, beside the logger and not over it.
            app.focus()
            app.key("ctrl+g")
            curve_window = app.wait_for_window(LIVE_TITLE)
            lx, ly = app.origin()
            lw, lh = app.size()
            cx, cy = app.origin(curve_window)
            cw, ch = app.size(curve_window)
            assert cx + cw <= lx or cx >= lx + lw, ((lx, ly, lw, lh), (cx, cy, cw, ch))
            assert 0 <= cx and cx + cw <= 1600 and cy == ly, (cx, cy, cw, ch)
            curve = wait_for("curve window", lambda: live_frame(program), program)

            # Each recording shows in the curve at once, without a save.
            for k, (volume, reading) in enumerate(STEPS[:3], start=1):
                record(app, logger, program, meter, volume, reading)
                if k > 1:
                    wait_for(f"{k} points", lambda k=k: shows(curve, f"{k} points from live"),
                             program)
            for volume, reading in STEPS[3:]:
                record(app, logger, program, meter, volume, reading)
            found = wait_for("all points", lambda: shows(
                curve, f"{POINTS} points from live"), program)
            wait_for("equivalence point", lambda: shows(curve, "25.00 mL, pH 7.00"), program)
            skipped = [text for text in labels(curve) if text.startswith("row 4:")]
            assert len(skipped) == 1 and "n/a" in skipped[0], found
            # The current reading in large figures at the top of the window.
            wait_for("readout", lambda: shows(curve, "pH 12.00"), program)

            # The meter goes silent: the indicator says so, and a point recorded now is listed
            # and left out (drawn hollow), while the table takes the value shown as always.
            wait_for("no reading", lambda: any(
                re.fullmatch(r"No reading for \d+ s", text) for text in labels(curve)), program)
            type_and_record(app, STALE[0])
            stale = wait_for("stale point listed", lambda: [
                text for text in labels(curve)
                if re.fullmatch(r"row 10: recorded \d+ s after the last reading", text)], program)
            assert "Use row 10" in names(showing(curve, "push button")), stale
            wait_for("all points", lambda: shows(curve, f"{POINTS + 1} points from live"), program)
            wait_for("equivalence point kept", lambda: shows(curve, "25.00 mL, pH 7.00"), program)
            if picture:
                time.sleep(0.5)  # the plot is drawn from the event loop
                app.screenshot(picture, curve_window)

            # The indicator: a steady meter is stable, a rising one drifts.
            feed_until(meter, [b"7.00"], lambda: shows(curve, "Stable"), program, "Stable")
            rising = [b"%.2f" % (7.1 + 0.1 * i) for i in range(40)]
            feed_until(meter, rising, lambda: any(
                text.startswith("Drifting") for text in labels(curve)), program, "Drifting")

            # The curve closed: the logger goes on; the table's context menu brings it back.
            app.request_close(curve_window)
            app.wait_until_gone(curve_window)
            assert app.proc.poll() is None, app.output()
            app.focus()
            app.right_click(GRID[0] + 100, GRID[1] + 250)
            app.key("Down")
            app.key("Return")
            app.wait_for_window(LIVE_TITLE)
            curve = wait_for("curve again", lambda: live_frame(program), program)
            wait_for("points again", lambda: shows(curve, f"{POINTS + 1} points from live"),
                     program)
            wait_for("stale point again", lambda: any(
                text.startswith("row 10: recorded ") for text in labels(curve)), program)

            # data.txt as the logger always wrote it, the stale point with the value shown.
            app.save_expecting(STEPS + [STALE])

            # Closing the logger closes the curve and ends the program.
            app.close_leaving_data_file()
        finally:
            app.close()
    print("ok")


if __name__ == "__main__":
    harness.run_on_private_bus(main)

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes docs/screenshot.png: the built program on a private X server, connected to a
pseudo-terminal meter on COM9, with two recorded points and a live reading.

Usage (as root, for the private /dev): scripts/screenshot.py [program] [output.png]"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402


def show(app, meter, reading, before):
    meter.send(reading + b"\r\n")
    return app.wait_for_change(harness.READING_AREA, before)


def main(program, output):
    if not harness.private_dev_available():
        sys.exit("needs root and mount namespaces (unshare) for the meter on COM9")
    with harness.XServer() as server, harness.Meter() as meter, \
            harness.PrivateDev({"COM9": meter.path}) as dev:
        app = harness.App(server, program, prefix=dev.prefix)
        try:
            app.focus()
            app.click_on(harness.BTN_CONNECT)
            meter.wait_until_configured()
            shown = app.pixels(harness.READING_AREA)
            for volume, reading in ((b"0", b"7.01"), (b"5.5", b"7.02")):
                shown = show(app, meter, reading, shown)
                app.click_on(harness.EDIT1)
                app.key("ctrl+a")
                app.type_text(volume.decode())
                app.click_on(harness.BUTTON1)
            show(app, meter, b"7.05", shown)
            app.click_on(harness.EDIT1)  # the cursor back in the volume box, ready for the next
            app.screenshot(output)
            app.request_close()
            app.wait()
        finally:
            app.close()
    print(output)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/src/app/titration-logger"),
         sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/screenshot.png"))

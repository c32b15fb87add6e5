# SPDX-License-Identifier: MIT
"""The window on screens of common sizes: at its designed place where it fits, moved onto the
screen where it does not, so that "Record reagent volume + pH" and "Save" can be pressed; the
live curve opened on a 1024 x 768 screen leaves the reading and the controls in view."""

import sys
import time

import harness

LIVE_TITLE = "Titration curve — live"
DESIGNED = (993, 259)
CONTROLS = {"btn_Setup": harness.BTN_SETUP, "btn_connect": harness.BTN_CONNECT,
            "Edit1": harness.EDIT1, "Button1": harness.BUTTON1, "Button2": harness.BUTTON2,
            "reading": harness.READING_AREA}


def on_screen(app, window, rect, width, height):
    """A client rectangle of a window in screen coordinates, and whether it is wholly on the
    screen."""
    ox, oy = app.origin(window)
    x, y, w, h = rect
    screen_rect = (ox + x, oy + y, w, h)
    return screen_rect, ox + x >= 0 and oy + y >= 0 and ox + x + w <= width and oy + y + h <= height


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def settled_origin(app, window):
    """The window's place once it has stopped moving."""
    last = None
    for _ in range(40):
        now = app.origin(window)
        if now == last:
            return now
        last = now
        time.sleep(0.1)
    return last


def check_logger(executable, width, height):
    with harness.XServer(width, height) as server:
        app = harness.App(server, executable)
        try:
            origin = settled_origin(app, app.window)
            if width >= DESIGNED[0] + 368 and height >= DESIGNED[1] + 610:
                assert origin == DESIGNED, f"{width} x {height}: at {origin}"
            for name, rect in CONTROLS.items():
                where, shown = on_screen(app, app.window, rect, width, height)
                assert shown, f"{width} x {height}: {name} at {where} is off the screen"
            ww, wh = app.size()
            assert origin[0] + ww <= width and origin[1] + wh <= height, (origin, ww, wh)
            app.close_expecting_success()
        finally:
            app.close()


def check_live_curve(executable, width, height):
    with harness.XServer(width, height) as server:
        app = harness.App(server, executable)
        try:
            settled_origin(app, app.window)
            app.focus()
            app.key("ctrl+g")
            curve = app.wait_for_window(LIVE_TITLE)
            cx, cy = settled_origin(app, curve)
            cw, ch = app.size(curve)
            assert cx >= 0 and cy >= 0 and cx + cw <= width and cy + ch <= height, \
                (cx, cy, cw, ch)
            for name, rect in CONTROLS.items():
                where, _ = on_screen(app, app.window, rect, width, height)
                assert not overlaps((cx, cy, cw, ch), where), \
                    f"the curve window {(cx, cy, cw, ch)} covers {name} at {where}"
            app.close_expecting_success()
        finally:
            app.close()


def main(executable):
    for width, height in ((1920, 1080), (1366, 768), (1280, 1024), (1024, 768)):
        check_logger(executable, width, height)
    check_live_curve(executable, 1024, 768)
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])

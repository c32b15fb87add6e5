# SPDX-License-Identifier: MIT
"""titration-curve with four runs on the screens students and teachers have: 1366 x 768 at a
display scale of 1 and of 2, and 1920 x 1080. The window lies on the screen, and every control
is on it too, or in the results column, which scrolls as a whole when it must. Read over AT-SPI;
needs no root."""

import os
import tempfile

import pyatspi  # connects on first use, so after the private bus has been set up

import harness
from test_accessibility import A11Y_ENV, descendants, wait_for

SCREENS = [(1366, 768, 1), (1366, 768, 2), (1920, 1080, 1)]
CONTROL_ROLES = {"push button", "text", "table", "combo box", "page tab", "menu bar",
                 "status bar", "label", "check box", "scroll bar"}
# A strong acid: pH 2 up to 25 mL, 12 after.
POINTS = [(0, 2), (10, 2), (20, 2), (24, 2), (24.9, 2),
          (25.1, 12), (26, 12), (30, 12), (40, 12), (50, 12)]


def write_runs(path, runs=4):
    """Four runs side by side, their jumps from 20 to 30 mL."""
    factors = [0.8 + 0.4 * k / (runs - 1) for k in range(runs)]
    header = []
    for k in range(1, runs + 1):
        header += [f"Run {k}: Volume (mL)", f"Run {k}: pH"]
    with open(path, "w", encoding="ascii") as f:
        f.write(",".join(header) + "\n")
        for v, ph in POINTS:
            f.write(",".join(f"{round(v * factor, 2)},{ph}" for factor in factors) + "\n")


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah


def check_controls(frame, screen, where):
    """Every control shown lies on the screen, or below the fold of a column that scrolls."""
    controls = [a for a in descendants(frame)
                if a.getRoleName() in CONTROL_ROLES
                and a.getState().contains(pyatspi.STATE_SHOWING)
                and extents(a)[2] > 0 and extents(a)[3] > 0]
    roles = {a.getRoleName() for a in controls}
    for needed in ("menu bar", "page tab", "status bar"):
        assert needed in roles, f"{where}: no {needed} among {sorted(roles)}"
    scroll_bars = [extents(a) for a in controls if a.getRoleName() == "scroll bar"
                   and extents(a)[3] > extents(a)[2] and inside(extents(a), screen)]
    off = []
    for a in controls:
        rect = extents(a)
        if inside(rect, screen):
            continue
        x, y, w, _ = rect
        # Below the fold of a column that scrolls: reachable by the scroll bar at its right.
        if x >= screen[0] and x + w <= screen[2] and any(
                sx >= x + w - 1 and sy <= y for sx, sy, _, _ in scroll_bars):
            continue
        off.append((a.getRoleName(), a.name, rect))
    assert not off, f"{where}: off the screen {screen}: {off}"


def rows_shown(table):
    """The rows of a table whose first cell lies wholly in the table's visible area."""
    area = extents(table)
    cells = table.queryTable()
    shown = 0
    for row in range(cells.nRows):
        x, y, w, h = extents(cells.getAccessibleAt(row, 0))
        if h > 0 and inside((x, y, w, h), area):
            shown += 1
    return shown


# The points table shows at least this many points (or all of them), however short the window.
LEAST_POINT_ROWS = 8


def check(executable, width, height, scale):
    where = f"{width} x {height} at scale {scale}"
    with harness.XServer(width, height) as server, tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "runs.csv")
        write_runs(data)
        app = harness.App(server, executable, cwd=work, args=[data],
                          title="Titration curve — runs.csv",
                          env={**A11Y_ENV, "XDG_CONFIG_HOME": os.path.join(work, "config"),
                               "QT_SCALE_FACTOR": str(scale)})
        try:
            ox, oy = app.origin()
            ww, wh = app.size()
            assert ox >= 0 and oy >= 0 and ox + ww <= width and oy + wh <= height, \
                f"{where}: the window at {(ox, oy, ww, wh)} leaves the screen"
            # Not the old fixed 880 x 560 (1760 x 1120 at scale 2): most of the screen.
            assert ww >= 0.8 * width and wh >= 0.8 * height or ww >= 1400, \
                f"{where}: the window is {ww} x {wh}"

            desktop = pyatspi.Registry.getDesktop(0)
            program = wait_for("application", lambda: next(
                (a for a in desktop if a is not None and a.name == "titration-curve"), None),
                desktop)
            frame = wait_for("curve window", lambda: next(
                (a for a in program if a.getRoleName() == "frame"), None), program)
            wait_for("the runs table", lambda: any(
                a.getRoleName() == "table" and a.name == "Runs compared"
                for a in descendants(frame)), program)
            # AT-SPI's coordinates against the screen's: the same at scale 1, halved at 2.
            fx, fy, fw, fh = extents(frame)
            factor = ww / fw if fw else 1
            screen = (0, 0, width / factor, height / factor)
            tabs = {a.name for a in descendants(frame) if a.getRoleName() == "page tab"}
            if "Runs table" in tabs:
                # A compact window: the tables are pages beside the plot, each checked shown.
                check_controls(frame, screen, where + ", the curve's page")
                for key, page in (("alt+p", "Points"), ("alt+a", "Runs compared")):
                    app.focus()
                    app.key(key)
                    wait_for(f"the {page} page", lambda page=page: any(
                        a.getRoleName() == "table" and a.name == page
                        and a.getState().contains(pyatspi.STATE_SHOWING)
                        for a in descendants(frame)), program)
                    check_controls(frame, screen, f"{where}, the {page} page")
            else:
                assert any(a.getRoleName() == "table" and a.name == "Runs compared"
                           and a.getState().contains(pyatspi.STATE_SHOWING)
                           for a in descendants(frame)), f"{where}: the runs table is not shown"
                check_controls(frame, screen, where)
                points = next(a for a in descendants(frame)
                              if a.getRoleName() == "table" and a.name == "Points")
                shown = rows_shown(points)
                print(f"{where}: the points table shows {shown} rows")
                assert shown >= min(LEAST_POINT_ROWS, len(POINTS)), \
                    f"{where}: the points table shows {shown} rows"
            app.close_expecting_success()
        finally:
            app.close()


def main(executable):
    for width, height, scale in SCREENS:
        check(executable, width, height, scale)
    print("ok")


if __name__ == "__main__":
    harness.run_on_private_bus(main)

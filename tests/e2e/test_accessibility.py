# SPDX-License-Identifier: MIT
"""What a screen reader gets over AT-SPI from the running program: every control named as the
operator sees it, the current reading as it changes, the status bar, the error box with its text
and OK button, the recorded point in the table. Runs on a private D-Bus session bus."""

import os
import tempfile
import time

import pyatspi  # connects on first use, so after the private bus has been set up
from gi.repository import GLib

import harness

A11Y_ENV = {"QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
NAMED_ROLES = {"push button", "label", "text", "table"}


def wait_for(what, probe, root, timeout=20):
    """Polls probe() until it returns something true; cached AT-SPI values are dropped first.
    An object that goes away while probed counts as not yet."""
    end = time.monotonic() + timeout
    while True:
        root.clearCache()
        try:
            result = probe()
        except (AttributeError, GLib.Error):
            result = None
        if result:
            return result
        if time.monotonic() > end:
            seen = [(a.getRoleName(), a.name) for a in descendants(root)
                    if a.getRoleName() in NAMED_ROLES | {"frame", "alert", "dialog"}]
            raise TimeoutError(f"over AT-SPI: no {what}; the tree holds {seen}")
        time.sleep(0.05)


def descendants(acc):
    """Every accessible below acc, not looking into tables (their cells are read by position)."""
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        if child.getRoleName() != "table":
            yield from descendants(child)


def showing(acc, role):
    return [a for a in descendants(acc)
            if a.getRoleName() == role and a.getState().contains(pyatspi.STATE_SHOWING)]


def names(accs):
    return sorted(a.name for a in accs)


def cell(table, row, column):
    return table.queryTable().getAccessibleAt(row, column).name


def main(executable):
    harness.require_private_dev()
    with harness.XServer() as server, harness.Meter() as meter, \
            tempfile.TemporaryDirectory(prefix="titration-a11y-") as plug, \
            harness.PrivateDev({"COM9": os.path.join(plug, "meter")}) as dev:
        os.environ["DISPLAY"] = server.name
        app = harness.App(server, executable, prefix=dev.prefix, env=A11Y_ENV)
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            program = wait_for("application", lambda: next(
                (a for a in desktop if a is not None and a.name == "titration-logger"), None),
                desktop)
            frame = wait_for("main window", lambda: next(
                (a for a in program if a.getRoleName() == "frame"), None), program)
            assert frame.name == harness.TITLE, frame.name

            # Every control is announced by what the operator sees beside or on it.
            assert names(showing(frame, "push button")) == sorted(
                ["Connect", "Change Settings", "Record reagent volume + pH", "Save"])
            assert names(showing(frame, "label")) == sorted(
                ["0", "Current value of pH:", "Reagent volume:", "Port in use COM9",
                 "Disconnected"])
            assert names(showing(frame, "text")) == ["Reagent volume"]
            assert names(showing(frame, "table")) == ["Titration table"]
            bar = next(a for a in descendants(frame) if a.getRoleName() == "status bar")
            assert [a.name for a in bar] == ["Port in use COM9", "Disconnected"]
            unnamed = [a.getRoleName() for a in descendants(frame)
                       if a.getRoleName() in NAMED_ROLES
                       and a.getState().contains(pyatspi.STATE_SHOWING) and not a.name]
            assert not unnamed, f"controls without a name: {unnamed}"

            # Connect with no meter plugged in: the error box, read and dismissed by its button.
            app.focus()
            app.click_on(harness.BTN_CONNECT)
            box = wait_for("error box", lambda: next(
                (a for a in program if a.getRoleName() in ("alert", "dialog")), None), program)
            assert box.name == harness.ERROR_TITLE, box.name
            assert "Unable to open com port (Error: 2)" in names(showing(box, "label"))
            buttons = showing(box, "push button")
            assert names(buttons) == ["OK"], names(buttons)
            box_window = app.wait_for_window(harness.ERROR_TITLE)
            buttons[0].queryAction().doAction(0)
            app.wait_until_gone(box_window)  # before the next click, which it could catch
            wait_for("end of the error box", lambda: all(
                a.getRoleName() == "frame" for a in program), program)

            # The meter plugged in, Connect again: the status and the reading follow.
            os.symlink(meter.path, os.path.join(plug, "meter"))
            app.focus()
            app.click_on(harness.BTN_CONNECT)
            wait_for("Connected", lambda: [a.name for a in bar] == ["Port in use COM9",
                                                                  "Connected"], program)
            meter.wait_until_configured()
            meter.send(b"7.01\r\n")
            wait_for("reading 7.01", lambda: "7.01" in names(showing(frame, "label")), program)
            assert "0" not in names(showing(frame, "label"))

            # A recorded point can be read back from the table.
            app.click_on(harness.EDIT1)
            app.type_text("5")
            edit = showing(frame, "text")[0]
            wait_for("typed volume", lambda: edit.queryText().getText(0, -1) == "5", program)
            app.click_on(harness.BUTTON1)
            table = showing(frame, "table")[0]
            wait_for("recorded point", lambda: (cell(table, 1, 1), cell(table, 1, 2)) == (
                "5", "7.01"), program)

            app.close_expecting_success()
        finally:
            app.close()
    print("ok")


if __name__ == "__main__":
    harness.run_on_private_bus(main)

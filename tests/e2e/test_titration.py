# SPDX-License-Identifier: MIT
"""A titration as the operator runs it: connect to a meter on COM9, record two points while the
readings change, save, close. data.txt holds exactly the table and is the only file written."""

import sys

import harness


def record(app, volume):
    """Types the volume and presses Record; returns once the table shows the new row. The meter
    sends the next reading only then: on a slow machine the program could otherwise show it
    before it handles the press, and record it instead of the reading the press was meant for."""
    app.click_on(harness.EDIT1)
    app.key("ctrl+a")
    app.type_text(volume)
    table = app.pixels(harness.STRINGGRID1)
    app.click_on(harness.BUTTON1)
    app.wait_for_change(harness.STRINGGRID1, table)


def main(executable):
    harness.require_private_dev()
    with harness.XServer() as server, harness.Meter() as meter, \
            harness.PrivateDev({"COM9": meter.path}) as dev:
        app = harness.App(server, executable, prefix=dev.prefix)
        try:
            app.focus()
            app.click_on(harness.BTN_CONNECT)
            meter.wait_until_configured()
            shown = app.pixels(harness.READING_AREA)  # "0"

            meter.send(b"7.01\r\n")
            shown = app.wait_for_change(harness.READING_AREA, shown)
            record(app, "0")

            meter.send(b"7.02\r\n")
            app.wait_for_change(harness.READING_AREA, shown)
            record(app, "5.5")

            app.save_expecting([(b"0", b"7.01"), (b"5.5", b"7.02")])
            app.close_leaving_data_file()
        finally:
            app.close()
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])

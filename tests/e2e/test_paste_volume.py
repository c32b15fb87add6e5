# SPDX-License-Identifier: MIT
"""A volume pasted from a spreadsheet cell, with its line end, into the volume box: recorded and
saved, data.txt still holds 33 columns of 12 lines, the cell holding the volume alone."""

import sys

import harness


def main(executable):
    for copied in ("5.5\n", "5.5\r\n", "5.5\r\n6.0\r\n"):
        with harness.XServer() as server, harness.Clipboard(server, copied):
            app = harness.App(server, executable)
            try:
                app.focus()
                app.click_on(harness.EDIT1)
                app.key("ctrl+v")
                table = app.pixels(harness.STRINGGRID1)
                app.click_on(harness.BUTTON1)
                app.wait_for_change(harness.STRINGGRID1, table)
                app.save_expecting([(b"5.5", b"0")])
                app.close_leaving_data_file()
            finally:
                app.close()
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])

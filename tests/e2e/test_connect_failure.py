# SPDX-License-Identifier: MIT
"""Connect without a meter: one error box titled "Ostrel Temperature"; after OK the program goes
on, saves the (empty) table and ends with exit code 0."""

import sys

import harness


def main(executable):
    with harness.XServer() as server, harness.without_com9() as dev:
        app = harness.App(server, executable, prefix=dev.prefix)
        try:
            app.focus()
            app.click_on(harness.BTN_CONNECT)
            box = app.wait_for_window(harness.ERROR_TITLE)
            app.focus(box)
            app.key("Return")  # the box's only button, OK
            app.wait_until_gone(box)
            assert app.proc.poll() is None, f"the program ended: {app.output()}"

            app.focus()
            app.save_expecting([])
            app.close_leaving_data_file()
        finally:
            app.close()
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])

# SPDX-License-Identifier: MIT
"""The built program starts with its window and ends with exit code 0 when the window closes."""

import sys

import harness


def main(executable):
    with harness.XServer() as server:
        app = harness.App(server, executable)
        try:
            assert app.title_of(app.window) == harness.TITLE
            assert app.size() == (368, 610), app.size()
            app.close_expecting_success()
        finally:
            app.close()
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])

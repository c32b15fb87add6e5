# SPDX-License-Identifier: MIT
"""`cmake --install` into a fresh prefix lays out exactly the two programs and their desktop files,
and the installed programs run: the logger starts and ends with exit code 0."""

import os
import subprocess
import sys
import tempfile

import harness

EXPECTED = sorted([
    "bin/titration-logger",
    "bin/titration-curve",
    "share/applications/org.vornak.titration_logger.desktop",
    "share/metainfo/org.vornak.titration_logger.metainfo.xml",
    "share/applications/org.vornak.titration_curve.desktop",
    "share/metainfo/org.vornak.titration_curve.metainfo.xml",
    "share/doc/titration-logger/copyright",
    "share/doc/titration-logger/changelog.gz",
    "share/man/man1/titration-logger.1.gz",
    "share/man/man1/titration-curve.1.gz",
    "share/icons/hicolor/32x32/apps/titration-logger.png",
    "share/icons/hicolor/256x256/apps/titration-logger.png",
    "share/icons/hicolor/scalable/apps/titration-logger.svg",
])


def main(cmake, build_dir):
    with tempfile.TemporaryDirectory(prefix="titration-install-") as prefix:
        subprocess.run([cmake, "--install", build_dir, "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        installed = sorted(os.path.relpath(os.path.join(d, f), prefix)
                           for d, _, files in os.walk(prefix) for f in files)
        assert installed == EXPECTED, "installed:\n" + "\n".join(installed)
        program = os.path.join(prefix, "bin/titration-logger")
        assert os.access(program, os.X_OK)
        curve = subprocess.run([os.path.join(prefix, "bin/titration-curve"), "--version"],
                               capture_output=True, text=True, check=True)
        assert curve.stdout.startswith("titration-curve "), curve.stdout

        with harness.XServer() as server:
            app = harness.App(server, program)
            try:
                assert app.title_of(app.window) == harness.TITLE
                app.close_expecting_success()
            finally:
                app.close()
    print("ok")


if __name__ == "__main__":
    main(*sys.argv[1:])

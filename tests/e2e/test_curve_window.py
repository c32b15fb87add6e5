# SPDX-License-Identifier: MIT
"""titration-curve FILE as a user meets it: the results read over AT-SPI as a screen reader gets
them, the inputs typed by keyboard, and the plot, the lab report and the points exported through
the File menu and Qt's file dialog; then a file of three runs, another run and the Gran plot chosen by keyboard.
Runs on a private X server and D-Bus session bus; needs no root."""

import csv
import os
import subprocess
import tempfile

import pyatspi  # connects on first use, so after the private bus has been set up

import harness
from test_accessibility import A11Y_ENV, descendants, names, showing, wait_for

# A strong acid: pH 2 up to 25 mL, 12 after, symmetric about 25 mL.
POINTS = [(0, 2), (10, 2), (20, 2), (24, 2), (24.9, 2),
          (25.1, 12), (26, 12), (30, 12), (40, 12), (50, 12)]
SKIPPED_LINE = "45,n/a"


def labels_once_shown(frame, text):
    """The texts of the window's labels once one of them reads `text`, else None."""
    found = names(showing(frame, "label"))
    return found if text in found else None


def export(app, letter, title, name):
    """File menu by keyboard, the export's item by its underlined letter, then the file's name
    typed into the dialog; returns the written file's bytes."""
    app.focus()
    app.key("alt+f")
    app.key(letter)
    dialog = app.wait_for_window(title)
    app.focus(dialog)
    app.key("ctrl+a")
    app.type_text(os.path.join(app.cwd, name))
    app.key("Return")
    app.wait_until_gone(dialog)
    return app.wait_for_file(name)


def start(server, executable, work, config, data):
    """titration-curve showing the file, with settings of the test's own."""
    return harness.App(server, executable, cwd=work, args=[data],
                       title="Titration curve — " + os.path.basename(data),
                       env={**A11Y_ENV, "XDG_CONFIG_HOME": config})


def window_of():
    """The program and its curve window over AT-SPI."""
    desktop = pyatspi.Registry.getDesktop(0)
    program = wait_for("application", lambda: next(
        (a for a in desktop if a is not None and a.name == "titration-curve"), None), desktop)
    frame = wait_for("curve window", lambda: next(
        (a for a in program if a.getRoleName() == "frame"), None), program)
    return program, frame


def write_runs(path):
    """Three runs of the strong acid side by side, as a data-logging suite exports them, their
    jumps at 20, 25 and 30 mL."""
    runs = [[(round(v * factor, 2), ph) for v, ph in POINTS] for factor in (0.8, 1.0, 1.2)]
    header = []
    for k in range(1, 4):
        header += [f"Run {k}: Time (s)", f"Run {k}: pH", f"Run {k}: Volume of NaOH Added (mL)"]
    with open(path, "w", encoding="ascii") as f:
        f.write(",".join(header) + "\n")
        for row in range(len(POINTS)):
            f.write(",".join(f"{row * 30},{run[row][1]:.2f},{run[row][0]}" for run in runs) + "\n")


def runs_and_gran_plot(server, executable, work, config):
    data = os.path.join(work, "runs.csv")
    write_runs(data)
    app = start(server, executable, work, config, data)
    try:
        program, frame = window_of()
        wait_for("the first run's results",
                 lambda: labels_once_shown(frame, "20.00 mL, pH 7.00"), program)
        # The run list reads as the run it shows.
        wait_for("the run list", lambda: names(showing(frame, "combo box")) == ["Run 1"], program)

        # The next run from the keyboard: its results in the panel.
        app.focus()
        app.key("alt+u")
        app.key("Down")
        wait_for("the second run's results",
                 lambda: labels_once_shown(frame, "25.00 mL, pH 7.00"), program)
        assert names(showing(frame, "combo box")) == ["Run 2"], names(showing(frame, "combo box"))

        # The Gran plot's tab from the keyboard: the plot takes the curve's place.
        def gran_plot_showing():
            return any(a.name == "Gran plot" and a.getRoleName() != "page tab"
                       and a.getState().contains(pyatspi.STATE_SHOWING)
                       for a in descendants(frame))
        assert not gran_plot_showing()
        app.key("alt+g")
        wait_for("the Gran plot", gran_plot_showing, program)
        app.close_expecting_success()
    finally:
        app.close()


def main(executable):
    with harness.XServer() as server, \
            tempfile.TemporaryDirectory(prefix="titration-curve-e2e-") as work:
        os.environ["DISPLAY"] = server.name
        data = os.path.join(work, "strong.csv")
        with open(data, "w", encoding="ascii") as f:
            f.write("volume_mL,pH\n")
            f.writelines(f"{v},{ph:.2f}\n" for v, ph in POINTS)  # pH to 0.01, as a meter reads
            f.write(SKIPPED_LINE + "\n")
        config = os.path.join(work, "config")
        app = start(server, executable, work, config, data)
        try:
            program, frame = window_of()

            # The results as a screen reader reads them.
            labels = wait_for("results", lambda: labels_once_shown(frame, "25.00 mL, pH 7.00"),
                              program)
            assert "12.50 mL, pH 2.00" in labels, labels
            assert "Analyte concentration: enter titrant and sample volume" in labels, labels
            assert any(label.startswith("row ") and "n/a" in label for label in labels), labels
            fields = names(showing(frame, "text"))
            for name in ("Titrant concentration (mol/L)", "Sample volume (mL)",
                         "Ratio titrant : analyte", "Sample name", "Operator", "Notes"):
                assert name in fields, fields

            # The titrant and the sample's volume typed: the analyte's concentration at once.
            app.focus()
            app.key("alt+t")
            app.type_text("0.1")
            app.key("alt+s")
            app.type_text("25")
            wait_for("concentration", lambda: labels_once_shown(
                frame, "Analyte concentration: 0.1000 mol/L"), program)
            # Twice the titrant's concentration: the analyte's doubles.
            app.key("alt+t")
            app.key("ctrl+a")
            app.type_text("0.2")
            wait_for("new concentration", lambda: labels_once_shown(
                frame, "Analyte concentration: 0.2000 mol/L"), program)
            app.key("alt+n")
            app.type_text("HCl bottle 2")

            png = export(app, "p", "Export plot as PNG", "exported.png")
            assert png.startswith(b"\x89PNG\r\n\x1a\n"), png[:16]
            pdf = export(app, "d", "Export plot as PDF", "exported.pdf")
            assert pdf.startswith(b"%PDF-") and pdf.rstrip().endswith(b"%%EOF"), pdf[:16]
            report = export(app, "e", "Export report as PDF", "report.pdf")
            assert report.startswith(b"%PDF-") and report.rstrip().endswith(b"%%EOF"), report[:16]
            text = subprocess.run(["pdftotext", "-layout", os.path.join(app.cwd, "report.pdf"),
                                   "-"], check=True, capture_output=True, text=True).stdout
            for line in ("HCl bottle 2", "Equivalence point 1: 25.00 mL, pH 7.00",
                         "Analyte concentration: 0.2000 mol/L (titrant 0.2 mol/L, sample 25 mL"):
                assert line in text, text
            points = export(app, "c", "Export points as CSV", "points.csv")
            rows = list(csv.reader(points.decode("ascii").splitlines()))
            assert rows[0] == ["volume_mL", "pH"], rows
            assert [(float(v), float(ph)) for v, ph in rows[1:]] == POINTS, rows

            app.close_expecting_success()
        finally:
            app.close()
        runs_and_gran_plot(server, executable, work, config)
    print("ok")


if __name__ == "__main__":
    harness.run_on_private_bus(main)

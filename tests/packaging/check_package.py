#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Builds the Debian package with CPack into a scratch directory and checks it with dpkg-deb:
control fields, the desktop program's files, and the extracted tree with appstreamcli; then with
lintian, Debian's own checker, which must report no error and no warning."""
import gzip
import re
import subprocess
import sys
import tempfile
from pathlib import Path

NAME = "titration-logger"
PROGRAMS = {"titration-logger": "org.vornak.titration_logger",
            "titration-curve": "org.vornak.titration_curve"}


def run(*cmd):
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(map(str, cmd))} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def gunzip(path):
    return gzip.decompress(path.read_bytes()).decode()


def main(cpack, config, version):
    with tempfile.TemporaryDirectory(prefix="titration-deb-") as tmp:
        tmp = Path(tmp)
        run(cpack, "-G", "DEB", "--config", config, "-B", tmp)
        debs = list(tmp.glob("*.deb"))
        assert len(debs) == 1, f"expected one .deb, got {debs}"
        deb = debs[0]

        fields = dict(
            line.split(": ", 1)
            for line in run("dpkg-deb", "-f", deb, "Package", "Version", "Section", "Depends").splitlines())
        assert fields.get("Package") == NAME, fields
        assert fields.get("Version") == version, fields
        assert fields.get("Section") == "science", fields
        depends = {re.sub(r"\s*\(.*\)", "", alt).strip()
                   for dep in fields.get("Depends", "").split(",") for alt in dep.split("|")}
        for needed in ("libc6", "libqt6core6", "libqt6widgets6", "libqt6serialport6", "qt6-qpa-plugins",
                       "libqcustomplot2.1-qt6", "libmosquitto1", "libminizip1", "libxlsxwriter4"):
            assert needed in depends, f"Depends lacks {needed}: {fields.get('Depends')}"

        # Path -> mode string, from lines like "-rwxr-xr-x root/root 1234 2026-12-15 10:00 ./usr/bin/x".
        listing = {line.split()[-1].lstrip("."): line.split()[0]
                   for line in run("dpkg-deb", "-c", deb).splitlines()}
        share = "/usr/share"
        expected = [
            f"{share}/icons/hicolor/32x32/apps/{NAME}.png",
            f"{share}/icons/hicolor/scalable/apps/{NAME}.svg",
            f"{share}/doc/{NAME}/copyright",
            f"{share}/doc/{NAME}/changelog.gz",
        ]
        for program, app_id in PROGRAMS.items():
            expected += [f"/usr/bin/{program}", f"{share}/applications/{app_id}.desktop",
                         f"{share}/metainfo/{app_id}.metainfo.xml",
                         f"{share}/man/man1/{program}.1.gz"]
        missing = [p for p in expected if p not in listing]
        assert not missing, f"package lacks {missing}; it holds:\n" + "\n".join(sorted(listing))
        for program in PROGRAMS:
            assert listing[f"/usr/bin/{program}"] == "-rwxr-xr-x", listing[f"/usr/bin/{program}"]

        # The installed tree as a whole: each metainfo finds its desktop entry, whose icon is ours.
        root = tmp / "root"
        run("dpkg-deb", "-x", deb, root)
        run("appstreamcli", "validate-tree", "--no-net", root)
        for app_id in PROGRAMS.values():
            entry = (root / f"usr/share/applications/{app_id}.desktop").read_text()
            assert re.search(rf"^Icon={NAME}$", entry, re.M), f"{app_id}: icon is not {NAME}"
        # The curve offers itself for tables, never for all plain text.
        curve = (root / "usr/share/applications/org.vornak.titration_curve.desktop").read_text()
        assert "text/csv" in curve and "text/plain" not in curve, curve
        # The copyright file names the GPL of the plotting library the curve program links.
        copyright = (root / f"usr/share/doc/{NAME}/copyright").read_text()
        assert "QCustomPlot" in copyright and "GPL-3" in copyright, copyright
        # The changelog's latest entry is this version: a new version needs its own entry.
        changelog = gunzip(root / f"usr/share/doc/{NAME}/changelog.gz")
        assert changelog.startswith(f"{NAME} ({version}) "), changelog.splitlines()[0]
        for program in PROGRAMS:
            page = gunzip(root / f"usr/share/man/man1/{program}.1.gz")
            assert f'"{NAME} {version}"' in page, f"{program}.1 does not name version {version}"

        # Debian's checker, on every tag of severity warning or above (those it prints by default);
        # informational tags (hardening hints, for example) pass.
        reported = run("lintian", "--fail-on", "error,warning", deb)
        assert not reported.strip(), f"lintian reports:\n{reported}"


if __name__ == "__main__":
    main(*sys.argv[1:])

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Builds the Debian package with CPack into a scratch directory and checks it with dpkg-deb:
control fields, the desktop program's files, and the extracted tree with appstreamcli."""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

NAME = "titration-logger"


def run(*cmd):
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(map(str, cmd))} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done.stdout


def main(cpack, config, version, app_id):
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
        for needed in ("libc6", "libqt6core6", "libqt6widgets6", "libqt6serialport6", "qt6-qpa-plugins"):
            assert needed in depends, f"Depends lacks {needed}: {fields.get('Depends')}"

        # Path -> mode string, from lines like "-rwxr-xr-x root/root 1234 2026-12-15 10:00 ./usr/bin/x".
        listing = {line.split()[-1].lstrip("."): line.split()[0]
                   for line in run("dpkg-deb", "-c", deb).splitlines()}
        share = "/usr/share"
        expected = [
            f"/usr/bin/{NAME}",
            f"{share}/applications/{app_id}.desktop",
            f"{share}/metainfo/{app_id}.metainfo.xml",
            f"{share}/icons/hicolor/32x32/apps/{NAME}.png",
            f"{share}/icons/hicolor/scalable/apps/{NAME}.svg",
        ]
        missing = [p for p in expected if p not in listing]
        assert not missing, f"package lacks {missing}; it holds:\n" + "\n".join(sorted(listing))
        assert listing[f"/usr/bin/{NAME}"] == "-rwxr-xr-x", listing[f"/usr/bin/{NAME}"]

        # The installed tree as a whole: the metainfo finds its desktop entry, whose icon is ours.
        root = tmp / "root"
        run("dpkg-deb", "-x", deb, root)
        run("appstreamcli", "validate-tree", "--no-net", root)
        entry = (root / f"usr/share/applications/{app_id}.desktop").read_text()
        assert re.search(rf"^Icon={NAME}$", entry, re.M), f"desktop entry icon is not {NAME}"


if __name__ == "__main__":
    main(*sys.argv[1:])

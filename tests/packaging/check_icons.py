#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The PNG icons have their nominal size and the SVG icon is a well-formed, square SVG."""
import struct
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    length, kind, width, height = struct.unpack(">I4sII", data[8:24])
    assert kind == b"IHDR" and length == 13, f"{path}: no IHDR chunk first"
    return width, height


def main(pkgdir):
    for size in (32, 256):
        path = pkgdir / f"titration-logger-{size}.png"
        assert png_size(path) == (size, size), f"{path}: {png_size(path)}, want {size}x{size}"

    svg = pkgdir / "titration-logger.svg"
    root = ET.parse(svg).getroot()  # raises on malformed XML
    assert root.tag == "{http://www.w3.org/2000/svg}svg", f"{svg}: root is {root.tag}"
    _, _, w, h = (float(v) for v in root.get("viewBox").split())
    assert w == h > 0, f"{svg}: viewBox is not square"
    # No text elements: the lettering must not depend on installed fonts.
    assert root.find(".//{http://www.w3.org/2000/svg}text") is None, f"{svg}: uses <text>"


if __name__ == "__main__":
    main(Path(sys.argv[1]))

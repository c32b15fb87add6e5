# SPDX-License-Identifier: MIT
"""Runs the built program on a private X server and drives it as a user would."""

import os
import signal
import struct
import subprocess
import tempfile
import time
import zlib

from Xlib import X, Xatom, display, protocol
from Xlib.ext import xtest

TITLE = "Vornak pH titration datalogger"
ERROR_TITLE = "Ostrel Temperature"


class XServer:
    """An Xvfb of its own, so tests never touch the developer's screen."""

    def __init__(self, width=1600, height=1200):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.display = display.Display(self.name)

    def close(self):
        self.display.close()
        self.proc.terminate()
        self.proc.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class App:
    """The built titration-logger, started in a working directory of its own."""

    def __init__(self, server, executable, cwd=None, env=None):
        self.server = server
        self.d = server.display
        self.cwd = cwd or tempfile.mkdtemp(prefix="titration-e2e-")
        full_env = dict(os.environ, DISPLAY=server.name, QT_QPA_PLATFORM="xcb")
        full_env.pop("QT_ACCESSIBILITY", None)
        full_env.update(env or {})
        self.proc = subprocess.Popen([executable], cwd=self.cwd, env=full_env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.window = self.wait_for_window(TITLE)

    # --- windows -------------------------------------------------------------------------
    def top_windows(self):
        root = self.d.screen().root
        result = []
        for w in root.query_tree().children:
            try:
                attrs = w.get_attributes()
                if attrs.map_state != X.IsViewable:
                    continue
                result.append(w)
            except Exception:
                continue
        return result

    def title_of(self, window):
        net_name = self.d.intern_atom("_NET_WM_NAME")
        utf8 = self.d.intern_atom("UTF8_STRING")
        prop = window.get_full_property(net_name, utf8)
        if prop:
            return prop.value.decode("utf-8", "replace")
        name = window.get_wm_name()
        return name or ""

    def wait_for_window(self, title, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                raise RuntimeError(f"the program ended early: {self.output()}")
            for w in self.top_windows():
                if self.title_of(w) == title:
                    return w
            time.sleep(0.05)
        raise TimeoutError(f"no window titled {title!r}")

    def origin(self, window=None):
        """Screen position of a window's client area."""
        window = window or self.window
        root = self.d.screen().root
        t = window.translate_coords(root, 0, 0)
        return -t.x, -t.y

    def size(self, window=None):
        g = (window or self.window).get_geometry()
        return g.width, g.height

    # --- input ---------------------------------------------------------------------------
    def click(self, x, y, window=None):
        """Clicks at client coordinates of a window."""
        ox, oy = self.origin(window)
        root = self.d.screen().root
        xtest.fake_input(self.d, X.MotionNotify, x=ox + x, y=oy + y, root=root)
        self.d.sync()
        time.sleep(0.05)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        self.d.sync()
        time.sleep(0.02)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        time.sleep(0.15)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text],
                       env=dict(os.environ, DISPLAY=self.server.name), check=True)
        time.sleep(0.1)

    def key(self, name):
        subprocess.run(["xdotool", "key", name],
                       env=dict(os.environ, DISPLAY=self.server.name), check=True)
        time.sleep(0.1)

    def request_close(self, window=None):
        """What a window manager does for the title bar's close button."""
        window = window or self.window
        wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=wm_protocols,
            data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.d.flush()

    # --- process -------------------------------------------------------------------------
    def wait(self, timeout=20):
        return self.proc.wait(timeout=timeout)

    def output(self):
        if self.proc.poll() is None:
            return ""
        return self.proc.stdout.read().decode("utf-8", "replace")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()

    # --- pictures ------------------------------------------------------------------------
    def screenshot(self, path, window=None):
        """Writes the window's client area as a PNG."""
        window = window or self.window
        width, height = self.size(window)
        raw = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
        rows = bytearray()
        for y in range(height):
            rows.append(0)
            line = raw[y * width * 4:(y + 1) * width * 4]
            for x in range(width):
                b, g, r = line[4 * x], line[4 * x + 1], line[4 * x + 2]
                rows += bytes((r, g, b))
        write_png(path, width, height, bytes(rows))


def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rgb_rows, 9)))
        f.write(chunk(b"IEND", b""))

# SPDX-License-Identifier: MIT
"""Runs the built program on a private X server and drives it as a user would."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty
import zlib

from Xlib import X, Xatom, display, protocol
from Xlib.ext import xtest

TITLE = "Vornak pH titration datalogger"
ERROR_TITLE = "Ostrel Temperature"
SKIP = 77  # CTest's SKIP_RETURN_CODE for the e2e tests

# Client rectangles (x, y, width, height) of the window's controls.
BTN_CONNECT = (200, 424, 75, 25)
BTN_SETUP = (80, 424, 89, 25)  # never pressed in tests: its dialog probes /dev/ttyS* ports
EDIT1 = (112, 496, 145, 32)
BUTTON1 = (64, 544, 161, 25)
BUTTON2 = (240, 544, 57, 25)
STRINGGRID1 = (80, 64, 201, 337)
# Where lbl_temp can draw: its right edge stays at 322 and a longer reading grows to the left
# up to the caption label, whose right edge is 242.
READING_AREA = (243, 16, 79, 30)

# Text-file layout of the table: 33 columns, 12 rows until more points are recorded.
COLUMNS = 33
ROWS = 12


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def expected_data(points, rows=ROWS):
    """data.txt for a table holding the (volume, pH) points from row 1 on: column by column,
    each cell's bytes and CR LF."""
    cells = [[b""] * rows for _ in range(COLUMNS)]
    for k, (volume, ph) in enumerate(points, start=1):
        cells[1][k] = volume
        cells[2][k] = ph
    return b"".join(cell + b"\r\n" for column in cells for cell in column)


class Meter:
    """A pH meter on a raw pseudo-terminal; the program opens the slave side."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        attrs = termios.tcgetattr(self.slave)
        attrs[4] = attrs[5] = termios.B38400  # not the program's 9600: see wait_until_configured
        termios.tcsetattr(self.slave, termios.TCSANOW, attrs)
        self.path = os.ttyname(self.slave)

    def send(self, data):
        os.write(self.master, data)

    def wait_until_configured(self, speed=termios.B9600, timeout=20):
        """Waits until the program has opened the line and set its speed (the pty starts at
        another one), which shows that Connect took effect."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if termios.tcgetattr(self.slave)[4] == speed:
                return
            time.sleep(0.05)
        raise TimeoutError("the program did not configure the meter's line")

    def close(self):
        os.close(self.master)
        os.close(self.slave)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# Runs a command in a mount namespace of its own whose /dev holds the host's devices, with the
# given names replaced: a port name such as COM9 reaches a pseudo-terminal, or is absent, without
# changing the machine's /dev (other tests rely on, or make, /dev/COM9 there). The serial ports'
# lock files (LCK..COM9 in /var/lock, which is /run/lock) are private as well.
_PRIVATE_DEV = r"""
set -e
host=$1; shift
mount --rbind /dev "$host"
mount -t tmpfs -o mode=755 titration-dev /dev
[ ! -d /run/lock ] || mount -t tmpfs -o mode=1777 titration-lock /run/lock
for entry in "$host"/*; do ln -s "$entry" /dev/; done
while [ "$1" != -- ]; do
    rm -f "/dev/$1"
    [ -z "$2" ] || ln -s "$2" "/dev/$1"
    shift 2
done
shift
exec "$@"
"""


def private_dev_available():
    """Whether PrivateDev can be used here: root, and mount namespaces allowed."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return False
    return subprocess.run(["unshare", "--mount", "--propagation", "private", "true"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def require_private_dev():
    if not private_dev_available():
        skip("needs root and mount namespaces (unshare) to give the program a private /dev/COM9")


class PrivateDev:
    """The command prefix that starts a program with a private /dev where each name of `links`
    is a symbolic link to its target, or absent for None; the scratch mount point is removed
    afterwards."""

    def __init__(self, links):
        self.host = tempfile.mkdtemp(prefix="titration-dev-")
        args = [a for name, target in links.items() for a in (name, target or "")]
        self.prefix = ["unshare", "--mount", "--propagation", "private",
                       "/bin/sh", "-c", _PRIVATE_DEV, "sh", self.host, *args, "--"]

    def close(self):
        os.rmdir(self.host)  # empty once the namespace, and with it the mount, is gone

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class HostDev:
    """The machine's own /dev: no command prefix."""
    prefix = ()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        pass


def without_com9():
    """Where the program finds no COM9: a private /dev where possible, else the machine's own
    if it has none; skips otherwise."""
    if private_dev_available():
        return PrivateDev({"COM9": None})
    if os.path.lexists("/dev/COM9"):
        skip("/dev/COM9 exists on this machine and a private /dev needs root")
    return HostDev()


class Clipboard:
    """Holds `text` on the X server's clipboard, as a program that copied it does, until closed:
    a thread on a connection of its own answers the requests of programs that paste."""

    def __init__(self, server, text):
        self.data = text.encode("utf-8")
        self.d = display.Display(server.name)
        self.window = self.d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.clipboard = self.d.intern_atom("CLIPBOARD")
        self.targets = self.d.intern_atom("TARGETS")
        self.texts = [self.d.intern_atom(name) for name in
                      ("UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT")]
        self.window.set_selection_owner(self.clipboard, X.CurrentTime)
        self.d.sync()
        if self.d.get_selection_owner(self.clipboard) != self.window:
            raise RuntimeError("could not take the clipboard")
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while not self.stopped.is_set():
            if not self.d.pending_events():
                time.sleep(0.01)
                continue
            event = self.d.next_event()
            if event.type != X.SelectionRequest:
                continue
            prop = event.property or event.target
            if event.target == self.targets:
                event.requestor.change_property(prop, Xatom.ATOM, 32, [self.targets, *self.texts])
            elif event.target in self.texts:
                event.requestor.change_property(prop, event.target, 8, self.data)
            else:
                prop = X.NONE
            event.requestor.send_event(protocol.event.SelectionNotify(
                time=event.time, requestor=event.requestor, selection=event.selection,
                target=event.target, property=prop))
            self.d.flush()

    def close(self):
        self.stopped.set()
        self.thread.join()
        self.d.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def click_screen(d, x, y):
    """A left click at screen coordinates through the XTEST extension."""
    root = d.screen().root
    xtest.fake_input(d, X.MotionNotify, x=x, y=y, root=root)
    d.sync()
    time.sleep(0.05)
    xtest.fake_input(d, X.ButtonPress, 1)
    d.sync()
    time.sleep(0.02)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()


class XServer:
    """An Xvfb of its own, so tests never touch the developer's screen."""

    def __init__(self, width=1600, height=1200, black_root=False):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             *(["-br"] if black_root else []), "-nolisten", "tcp", "-noreset"],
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
    """A built program, titration-logger unless told otherwise, started in a working directory
    of its own with the given arguments; ready once a window with the given title is shown."""

    def __init__(self, server, executable, cwd=None, env=None, prefix=(), args=(), title=TITLE):
        self.server = server
        self.d = server.display
        self.own_cwd = cwd is None
        self.cwd = cwd or tempfile.mkdtemp(prefix="titration-e2e-")
        full_env = dict(os.environ, DISPLAY=server.name, QT_QPA_PLATFORM="xcb")
        full_env.pop("QT_ACCESSIBILITY", None)
        full_env.update(env or {})
        self.proc = subprocess.Popen([*prefix, os.path.abspath(executable), *args], cwd=self.cwd,
                                     env=full_env, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)
        try:
            self.window = self.wait_for_window(title)
        except BaseException:
            self.close()
            raise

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

    def wait_until_gone(self, window, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if window not in self.top_windows():
                return
            time.sleep(0.05)
        raise TimeoutError(f"window {self.title_of(window)!r} is still shown")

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
        click_screen(self.d, ox + x, oy + y)
        time.sleep(0.15)

    def right_click(self, x, y, window=None):
        """A right click at client coordinates of a window, as for a context menu."""
        ox, oy = self.origin(window)
        root = self.d.screen().root
        xtest.fake_input(self.d, X.MotionNotify, x=ox + x, y=oy + y, root=root)
        self.d.sync()
        time.sleep(0.05)
        xtest.fake_input(self.d, X.ButtonPress, 3)
        self.d.sync()
        time.sleep(0.02)
        xtest.fake_input(self.d, X.ButtonRelease, 3)
        self.d.sync()
        time.sleep(0.15)

    def click_on(self, rect, window=None):
        """Clicks at the centre of a control's client rectangle."""
        x, y, w, h = rect
        self.click(x + w // 2, y + h // 2, window)

    def focus(self, window=None):
        """Gives a window the keyboard focus, as a window manager would on activation."""
        (window or self.window).set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()
        time.sleep(0.1)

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

    def close_expecting_success(self):
        """Closes the window as a user would; the program must end with exit code 0."""
        self.request_close()
        code = self.wait()
        assert code == 0, f"exit code {code}: {self.output()}"

    def save_expecting(self, points):
        """Presses Save; data.txt must hold exactly the table of these (volume, pH) points."""
        self.click_on(BUTTON2)
        data = self.wait_for_file("data.txt")
        expected = expected_data(points)
        assert data == expected, f"data.txt:\n{data!r}\nexpected:\n{expected!r}"

    def close_leaving_data_file(self):
        """Closes with exit code 0; the program leaves nothing behind in its folder but data.txt."""
        self.close_expecting_success()
        assert os.listdir(self.cwd) == ["data.txt"], os.listdir(self.cwd)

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

    def close(self):
        """Ends the program if it still runs and removes the working directory it was given."""
        self.kill()
        self.proc.stdout.close()
        if self.own_cwd:
            shutil.rmtree(self.cwd, ignore_errors=True)

    def wait_for_file(self, name, timeout=20):
        """The bytes of a file in the working directory once it exists (the program writes
        data.txt under another name and renames it, so it appears complete)."""
        path = os.path.join(self.cwd, name)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    return f.read()
            if self.proc.poll() is not None:
                raise RuntimeError(f"the program ended early: {self.output()}")
            time.sleep(0.05)
        raise TimeoutError(f"no {name} in {self.cwd}")

    # --- pictures ------------------------------------------------------------------------
    def pixels(self, rect, window=None):
        x, y, w, h = rect
        return (window or self.window).get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data

    def wait_for_change(self, rect, before, timeout=20):
        """Waits until the pixels of a client rectangle differ from `before` (a repaint has
        happened) and returns them."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            now = self.pixels(rect)
            if now != before:
                return now
            if self.proc.poll() is not None:
                raise RuntimeError(f"the program ended early: {self.output()}")
            time.sleep(0.05)
        raise TimeoutError(f"nothing changed in {rect}")

    def screenshot(self, path, window=None):
        """Writes the window's client area as a PNG."""
        window = window or self.window
        screenshot(window, *self.size(window), path)


def screenshot(window, width, height, path):
    """Writes the window's area from its top left corner as a PNG."""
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


def run_on_private_bus(main):
    """Runs main with the script's arguments on a D-Bus session of its own; the accessibility
    bus and registry start on it on demand. The session gets a runtime folder of its own too:
    the accessibility bus puts its socket there, under a name that end-to-end runs side by side
    would otherwise share (the last one started would take the others' programs)."""
    if os.environ.get("TITRATION_PRIVATE_BUS") != "1":
        with tempfile.TemporaryDirectory(prefix="titration-runtime-") as runtime:
            env = {**os.environ, "TITRATION_PRIVATE_BUS": "1", "XDG_RUNTIME_DIR": runtime}
            code = subprocess.call(
                ["dbus-run-session", "--", sys.executable, os.path.abspath(sys.argv[0]),
                 *sys.argv[1:]], env=env)
        sys.exit(code)
    main(*sys.argv[1:])

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""`make bench`: every figure of titration-logger and titration-curve as the median of repeated
runs, beside its target and, where one exists, a reference measured in the same run.

usage: run_bench.py [--smoke] [--only startup,idle,latency,tick,save,curve,class] BUILD_DIR

The window figures are taken from outside, as a user's X server sees them: the program runs on a
private Xvfb; where it connects, it runs in a private /dev (a mount namespace, so root) in which
its port COM9 is a pseudo-terminal that this script drives as the meter. --smoke runs each
measurement once, briefly, and checks only that it produced its figures (for `make test`).
"""

import argparse
import contextlib
import json
import os
import platform
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import tty

from Xlib import XK, X, display, protocol
from Xlib.ext import xtest

TITLE = "Vornak pH titration datalogger"
REFERENCE_TITLE = "Qt reference window"
ERROR_TITLE = "Ostrel Temperature"
CURVE_TITLE = "Titration curve — {}"
LIVE_CURVE_TITLE = CURVE_TITLE.format("live")  # the logger's own curve window (Ctrl+G)
ORIGIN = (993, 259)        # where both windows put themselves on a screen without a window manager
SIZE = (368, 610)
WINDOW = (*ORIGIN, *SIZE)  # x, y, width, height on the screen
# titration-curve takes the screen as curveLayout decides: on the 1600 x 1200 Xvfb its comfortable
# frame of 1440 x 900, centred, less the usual window manager's frame it assumes (1, 30, 1, 1).
CURVE_WINDOW = (80, 150, 1438, 869)
CONNECT = (237, 436)       # centre of btn_connect, client coordinates
LABEL = (200, 16, 122, 30)  # lbl_temp's area (x, y, width, height): its right edge is at 322
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402  (the private /dev in which COM9 is the meter)
import classroom  # noqa: E402  (a class on a scratch broker)


# --- X server and programs -----------------------------------------------------------------

class XServer(harness.XServer):
    """A private Xvfb with a black root, so an unpainted window area reads as black."""

    def __init__(self, width=1600, height=1200):
        super().__init__(width, height, black_root=True)
        self.d = self.display
        self.root = self.d.screen().root

    def pixels(self, x, y, w, h):
        return self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data

    def window_area_painted(self, area=WINDOW):
        # A strip across the middle of the window: black (all zero bytes) until the program
        # draws there; drawn, it is mostly the window colour, the table's cells or the plot. At
        # most as wide as the logger's window, so that polling a larger window costs no more.
        x, y, width, height = area
        strip = min(width, SIZE[0])
        data = self.pixels(x + (width - strip) // 2, y + height // 2, strip, 8)
        return data.count(0) < len(data) // 2

    def find_window(self, title):
        net_name = self.d.intern_atom("_NET_WM_NAME")
        utf8 = self.d.intern_atom("UTF8_STRING")
        for w in self.root.query_tree().children:
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                prop = w.get_full_property(net_name, utf8)
                if prop and prop.value.decode("utf-8", "replace") == title:
                    return w
            except Exception:
                continue
        return None

    def window_titles(self):
        titles = []
        for w in self.root.query_tree().children:
            try:
                if w.get_attributes().map_state == X.IsViewable:
                    titles.append(repr(w.get_wm_name()))
            except Exception:
                continue
        return titles

    def press_return(self):
        code = self.d.keysym_to_keycode(XK.string_to_keysym("Return"))
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()
        time.sleep(0.2)

    def click(self, x, y):
        harness.click_screen(self.d, ORIGIN[0] + x, ORIGIN[1] + y)

    def press_ctrl(self, key, window):
        """Ctrl+key through XTest into window, which gets the keyboard focus first (there is no
        window manager to give it)."""
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        ctrl = self.d.keysym_to_keycode(XK.string_to_keysym("Control_L"))
        code = self.d.keysym_to_keycode(XK.string_to_keysym(key))
        for event, keycode in ((X.KeyPress, ctrl), (X.KeyPress, code), (X.KeyRelease, code),
                               (X.KeyRelease, ctrl)):
            xtest.fake_input(self.d, event, keycode)
        self.d.sync()

    def wait_for_window(self, title, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            window = self.find_window(title)
            if window is not None:
                return window
            time.sleep(0.02)
        raise RuntimeError(f"no window titled {title!r}; windows: "
                           + ", ".join(self.window_titles()))


class Program:
    """A program started on the X server in a scratch directory; ends with its peak RSS. Its
    window is expected at area (x, y, width, height)."""

    def __init__(self, server, argv, title, area=WINDOW, env=None):
        self.server = server
        self.title = title
        self.area = area
        self.cwd = tempfile.TemporaryDirectory(prefix="titration-bench-")
        env = dict(os.environ, DISPLAY=server.name, QT_QPA_PLATFORM="xcb", **(env or {}))
        env.pop("QT_ACCESSIBILITY", None)
        if server.window_area_painted(area):
            raise RuntimeError("the window area is not blank before start")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, cwd=self.cwd.name, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.max_rss_kib = None
        self.painted_after = None

    def wait_first_paint(self, timeout=30):
        """Seconds from process start to the first pixels of its window on the screen."""
        end = self.started + timeout
        while time.monotonic() < end:
            if self.server.window_area_painted(self.area):
                elapsed = self.painted_after = time.monotonic() - self.started
                window = self.server.find_window(self.title)
                if window is None:
                    raise RuntimeError(f"pixels appeared, but no window titled {self.title!r}")
                g = window.get_geometry()  # a child of the root: no window manager reparents
                if (g.x, g.y, g.width, g.height) != self.area:
                    raise RuntimeError(f"{self.title!r} is {g.width}x{g.height} at "
                                       f"({g.x}, {g.y}), not at {self.area}")
                return elapsed
            if self.proc.poll() is not None:
                raise RuntimeError(f"{self.title!r} ended early ({self.proc.returncode})")
            time.sleep(0.001)
        raise TimeoutError(f"{self.title!r} did not paint within {timeout} s")

    def cpu_seconds(self):
        return cpu_seconds(self.proc.pid)

    def connected_to(self, device, timeout=5):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.holds(device):
                return True
            if self.server.find_window(ERROR_TITLE):
                return False
            time.sleep(0.02)
        return False

    def holds(self, device):
        # By device number: the program opened it by a path of its own private /dev.
        wanted = os.stat(device).st_rdev
        fd_dir = f"/proc/{self.proc.pid}/fd"
        for fd in os.listdir(fd_dir):
            try:
                if os.stat(os.path.join(fd_dir, fd)).st_rdev == wanted:
                    return True
            except OSError:
                continue
        return False

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.cwd.cleanup()

    def close(self, timeout=20):
        """Asks the window to close (as a window manager would) and collects the peak RSS."""
        window = self.server.find_window(self.title)
        if window is not None:
            d = self.server.d
            event = protocol.event.ClientMessage(
                window=window, client_type=d.intern_atom("WM_PROTOCOLS"),
                data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            window.send_event(event)
            d.flush()
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            pid, status, usage = os.wait4(self.proc.pid, os.WNOHANG)
            if pid:
                self.proc.returncode = os.waitstatus_to_exitcode(status)
                self.max_rss_kib = usage.ru_maxrss
                break
            time.sleep(0.02)
        else:
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError(f"{self.title!r} did not close")
        # The screen goes back to black where the window was before the next start.
        while self.server.window_area_painted(self.area) and time.monotonic() < end:
            time.sleep(0.01)
        self.cwd.cleanup()
        if self.proc.returncode != 0:
            raise RuntimeError(f"{self.title!r} exited with {self.proc.returncode}")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


class Meter:
    """A pseudo-terminal as the pH meter. Programs reach it as COM9 in a private /dev of their
    own, so the machine's /dev is never changed."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.device = os.ttyname(self.slave)
        self._stream = None

    def write(self, data):
        os.write(self.master, data)

    def stream(self, period=0.1):
        """Sends a reading every period seconds in a thread, until stop_stream()."""
        stop = threading.Event()

        def run():
            next_at, i = time.monotonic(), 0
            while not stop.is_set():
                self.write(b"%d.%02d\r\n" % (6 + i % 3, i % 100))
                i += 1
                next_at += period
                stop.wait(max(0.0, next_at - time.monotonic()))

        thread = threading.Thread(target=run, daemon=True)
        thread.start()
        self._stream = (stop, thread)

    def stop_stream(self):
        if self._stream:
            self._stream[0].set()
            self._stream[1].join()
            self._stream = None

    def _close_fds(self):
        os.close(self.master)
        os.close(self.slave)

    def close(self):
        self.stop_stream()
        self._close_fds()


@contextlib.contextmanager
def running(server, argv, title, meter=None, area=WINDOW, env=None):
    """A program painted on the screen (connected to the meter when one is given); closed on
    leaving, or killed when it will not close. With a meter the program runs in a private /dev
    where COM9 is the meter's pseudo-terminal."""
    private_dev = harness.PrivateDev({"COM9": meter.device}) if meter else None
    app = Program(server, [*private_dev.prefix, *argv] if private_dev else argv, title, area, env)
    try:
        app.wait_first_paint()
        if meter:
            server.click(*CONNECT)
            if not app.connected_to(meter.device):
                raise RuntimeError("Connect did not open the meter's port; windows: "
                                   + ", ".join(server.window_titles()))
        yield app
    except BaseException:
        app.kill()
        raise
    finally:
        if meter:
            meter.stop_stream()
    app.close()
    if private_dev:
        private_dev.close()


@contextlib.contextmanager
def meter_on_port():
    meter = Meter()
    try:
        yield meter
    finally:
        meter.close()


def logger(build):
    return [f"{build}/src/app/titration-logger"], TITLE


def reference(build, *args):
    return [f"{build}/bench/bench_minimal_window", *args], REFERENCE_TITLE


def curve(build):
    return f"{build}/src/curve-app/titration-curve"


# --- the measurements ---------------------------------------------------------------------

def measure_startup(server, build, runs):
    """Start-up to first paint and peak RSS, the logger and the reference windows in turns."""
    programs = {"logger": logger(build), "reference": reference(build),
                "label": reference(build, "--label")}
    times = {k: [] for k in programs}
    rss = {k: [] for k in programs}
    for run in range(runs + 1):  # the first round warms the caches and is not counted
        for key, (argv, title) in programs.items():
            with running(server, argv, title) as p:
                time.sleep(0.5)  # what start-up leaves running settles before the close
            if run > 0:
                times[key].append(p.painted_after)
                rss[key].append(p.max_rss_kib)
    return times, rss


def cpu_share(app, seconds):
    time.sleep(1.0)  # start-up's and connecting's own work is over
    cpu0, t0 = app.cpu_seconds(), time.monotonic()
    time.sleep(seconds)
    cpu1, t1 = app.cpu_seconds(), time.monotonic()
    return 100.0 * (cpu1 - cpu0) / (t1 - t0)


def measure_idle(server, build, seconds, runs):
    """CPU share of one core: connected to a silent meter, to one streaming 10 readings a second
    and to one streaming 20 (ahead of the tick), beside the reference window doing nothing and
    showing a new reading every 100 ms; and streaming with the curve window opened by Ctrl+G,
    following the readings."""
    shares = {"silent": [], "stream": [], "fast": [], "curve": [], "reference": [],
              "ticking": []}
    for _ in range(runs):
        for key in shares:
            if key in ("reference", "ticking"):
                argv = reference(build, *(["--ticking"] if key == "ticking" else []))
                with running(server, *argv) as app:
                    shares[key].append(cpu_share(app, seconds))
                continue
            with meter_on_port() as meter, running(server, *logger(build), meter) as app:
                if key in ("stream", "curve"):
                    meter.stream()
                if key == "fast":
                    meter.stream(period=0.05)
                if key == "curve":
                    server.press_ctrl("g", server.find_window(TITLE))
                    server.wait_for_window(LIVE_CURVE_TITLE)
                shares[key].append(cpu_share(app, seconds))
    return shares


def measure_latency(server, build, samples):
    """Milliseconds from a reading written to the meter to the caption's pixels changing."""
    region = (ORIGIN[0] + LABEL[0], ORIGIN[1] + LABEL[1], LABEL[2], LABEL[3])
    latencies = []
    rng = random.Random(1)
    with meter_on_port() as meter, running(server, *logger(build), meter):
        for i in range(samples):
            time.sleep(0.15 + rng.uniform(0, 0.1))  # a random phase against the 100 ms tick
            before = server.pixels(*region)
            reading = b"%d.%02d\r\n" % (6 + i % 3, i % 100)
            start = time.monotonic()
            meter.write(reading)
            end = start + 2
            while server.pixels(*region) == before:
                if time.monotonic() > end:
                    raise RuntimeError(f"the caption did not show {reading!r}")
                time.sleep(0.0005)
            latencies.append(1000 * (time.monotonic() - start))
    return latencies


OLD_SETTINGS_ENTRIES = 100000


def measure_curve_window(server, build, path, runs, old_entries=OLD_SETTINGS_ENTRIES):
    """Start-up to first paint and peak RSS of the curve window showing the file at path, of the
    curve window without a file, and of the logger, in turns. The curve keeps its settings in a
    scratch folder. Also the curve window with the file and the settings an older version left
    after old_entries files: "old first" starts on a fresh copy of them each time (the first start
    after an upgrade), "old later" on the settings as that first start left them."""
    times = {"curve": [], "empty": [], "logger": [], "old first": [], "old later": []}
    rss = {key: [] for key in times}
    with tempfile.TemporaryDirectory(prefix="titration-bench-config-") as config, \
            tempfile.TemporaryDirectory(prefix="titration-bench-old-") as old:
        pristine = os.path.join(old, "pristine")
        os.makedirs(os.path.join(pristine, "Vornak"))
        curve_files(build, "old-settings", os.path.join(pristine, "Vornak", "titration-curve.conf"),
                    str(old_entries))
        first, later = os.path.join(old, "first"), os.path.join(old, "later")
        shutil.copytree(pristine, later)
        options = {"area": CURVE_WINDOW, "env": {"XDG_CONFIG_HOME": config}}
        title = CURVE_TITLE.format(os.path.basename(path))
        programs = {
            "curve": ([curve(build), path], title, options),
            "empty": ([curve(build)], CURVE_TITLE.split(" — ")[0], options),
            "logger": (*logger(build), {}),
            "old first": ([curve(build), path], title,
                          {"area": CURVE_WINDOW, "env": {"XDG_CONFIG_HOME": first}}),
            "old later": ([curve(build), path], title,
                          {"area": CURVE_WINDOW, "env": {"XDG_CONFIG_HOME": later}}),
        }
        for run in range(runs + 1):  # the first round warms the caches and is not counted
            for key, (argv, title, extra) in programs.items():
                if key == "old first":
                    shutil.rmtree(first, ignore_errors=True)
                    shutil.copytree(pristine, first)
                with running(server, argv, title, **extra) as p:
                    time.sleep(0.5)  # what start-up leaves running settles before the close
                if run > 0:
                    times[key].append(p.painted_after)
                    rss[key].append(p.max_rss_kib)
    return times, rss


PLOT_BGRX = bytes((180, 119, 31))  # the pH curve's colour (31, 119, 180) as the X server stores it


def settled_window(server, argv, title, area, env, quiet=0.5, timeout=10):
    """Seconds from start to the first paint and to the window settled (the last change of its
    pixels, after which they stay the same for `quiet` seconds), and whether the first frame
    painted already holds the plot (at least half the curve-coloured pixels of the settled
    one)."""
    app = Program(server, argv, title, area, env)
    try:
        first_paint = app.wait_first_paint()
        frame = server.pixels(*area)
        first_plot = frame.count(PLOT_BGRX)
        last_change = time.monotonic()
        end = last_change + timeout
        while time.monotonic() - last_change < quiet and time.monotonic() < end:
            now = server.pixels(*area)
            if now != frame:
                frame, last_change = now, time.monotonic()
        settled = last_change - app.started
        plot_in_first = first_plot >= frame.count(PLOT_BGRX) // 2 > 0
        app.close()
    except BaseException:
        app.kill()
        raise
    return first_paint, settled, plot_in_first


def measure_settled(server, build, path, runs):
    """The curve window and the bare QCustomPlot window on the same CSV file, in turns: first
    paint, settled, and whether the plot is in the first frame."""
    results = {"curve": [], "bare": []}
    with tempfile.TemporaryDirectory(prefix="titration-bench-config-") as config:
        env = {"XDG_CONFIG_HOME": config}
        x, y, w, h = CURVE_WINDOW
        programs = {
            "curve": ([curve(build), path], CURVE_TITLE.format(os.path.basename(path))),
            "bare": ([f"{build}/bench/bench_plot_window", path, str(x), str(y), str(w), str(h)],
                     "QCustomPlot reference window"),
        }
        for run in range(runs + 1):  # the first round warms the caches and is not counted
            for key, (argv, title) in programs.items():
                figures = settled_window(server, argv, title, CURVE_WINDOW, env)
                if run > 0:
                    results[key].append(figures)
    return results


def measure_report(build, folder, files, runs, fit=True):
    """Wall-clock seconds of `titration-curve --report --json` over the files (names in folder),
    output to a file, beside `titration-curve --version` (the process alone) and, without the
    fit, beside bench_minimal_reader (the least a report over the files does), in turns. Every
    file must give one line with all its points."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
    commands = {"report": [curve(build), "--report", "--json", *([] if fit else ["--no-fit"]),
                           *files],
                "version": [curve(build), "--version"]}
    if not fit:
        commands["minimal"] = [f"{build}/bench/bench_minimal_reader", *files]
    times = {k: [] for k in commands}
    for run in range(runs + 1):  # the first round warms the caches and is not counted
        for key, argv in commands.items():
            with tempfile.TemporaryFile() as out:
                start = time.monotonic()
                proc = subprocess.run(argv, cwd=folder, env=env, stdout=out,
                                      stderr=subprocess.PIPE)
                elapsed = time.monotonic() - start
                if proc.returncode != 0:
                    raise RuntimeError(f"{key} exited with {proc.returncode}: "
                                       + proc.stderr.decode(errors="replace")[:500])
                out.seek(0)
                lines = out.read().decode().splitlines()
            if key == "report":
                check_report(lines, files)
            if run > 0:
                times[key].append(elapsed)
    return times


def check_report(lines, files):
    if len(lines) != len(files):
        raise RuntimeError(f"the report has {len(lines)} lines for {len(files)} files")
    for line, name in zip(lines, files):
        entry = json.loads(line)
        if entry.get("file") != name or "error" in entry or entry.get("points") != POINTS_PER_FILE:
            raise RuntimeError(f"unexpected report line: {line[:300]}")


def curve_files(build, *args):
    subprocess.run([f"{build}/bench/bench_curve_files", *args], check=True)


def google_benchmark_runs(binary, args):
    """The JSON records of a Google Benchmark binary's runs."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([binary, "--benchmark_format=json", *args], check=True,
                         capture_output=True, text=True, env=env).stdout
    return json.loads(out)["benchmarks"]


def google_benchmark(binary, repetitions, min_time, only=None):
    """Median real time in ns of each benchmark of a Google Benchmark binary (those matching the
    regular expression only, when given; a leading "-" leaves them out)."""
    args = [f"--benchmark_min_time={min_time}"]
    if only:
        args.append(f"--benchmark_filter={only}")
    if repetitions > 1:
        args += [f"--benchmark_repetitions={repetitions}",
                 "--benchmark_report_aggregates_only=true"]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    result = {}
    for b in google_benchmark_runs(binary, args):
        if repetitions > 1 and b.get("aggregate_name") != "median":
            continue
        result[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]
    return result


# --- report --------------------------------------------------------------------------------

def machine():
    def run(*cmd):
        try:
            return subprocess.run(cmd, capture_output=True, text=True).stdout
        except OSError:
            return ""
    model = next((l.split(":", 1)[1].strip() for l in run("lscpu").splitlines()
                  if l.startswith("Model name")), "?")
    with open("/proc/meminfo") as f:
        mem_kib = int(f.readline().split()[1])
    qt = run("dpkg-query", "-W", "-f=${Version}", "libqt6core6").strip() or "?"
    return (f"{model}, {os.cpu_count()} cores, {mem_kib / 2**20:.0f} GiB, "
            f"Linux {platform.release()}, Qt {qt}")


class Table:
    def __init__(self):
        self.rows = []
        self.missed = []

    def add(self, figure, measured, reference="", ratio="", target="", ok=None):
        verdict = "" if ok is None else ("ok" if ok else "MISSED")
        if ok is False:
            self.missed.append(figure)
        self.rows.append((figure, measured, reference, ratio, target, verdict))

    def print(self):
        head = ("figure", "measured", "reference", "ratio", "target", "")
        widths = [max(len(str(r[i])) for r in self.rows + [head]) for i in range(6)]
        for i, row in enumerate([head] + self.rows):
            print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)).rstrip())
            if i == 0:
                print("  ".join("-" * w for w in widths))


def ms(seconds):
    return f"{1000 * seconds:.0f} ms"


POINTS_PER_FILE = 45


def curve_figures(table, build, smoke):
    """The titration-curve group: analysis and file reading (Google Benchmark), the report over
    many files, and the window's start-up beside the logger's."""
    if not smoke:
        gb = google_benchmark(f"{build}/bench/bench_analysis", 5, 0.2)
        msf = lambda name: gb[name] / 1e6
        for points in (1000, 10000):
            for arg, what in ((0, "acetic acid"), (1, "phosphoric acid")):
                t = msf(f"BM_Analyse/points:{points}/phosphoric:{arg}")
                target = ("< 5 ms", t < 5) if points == 10000 else ("", None)
                table.add(f"analyse {points} points, {what}", f"{t:.3f} ms", "", "", *target)
        for points in (45, 200):
            for arg, what in ((0, "acetic acid"), (1, "phosphoric acid")):
                for given, how in ((1, "titrant and sample given"), (0, "nothing given")):
                    name = f"BM_FitCurve/points:{points}/phosphoric:{arg}/given:{given}"
                    if name not in gb:  # phosphoric acid is refused without its sample
                        continue
                    t = msf(name)
                    target = ("< 20 ms", t < 20) if points == 200 else ("", None)
                    table.add(f"curve fit {points} points, {what}, {how}", f"{t:.2f} ms", "", "",
                              *target)
        for points in (1000, 10000):
            for arg, what in ((0, "CSV table"), (1, "logger data.txt")):
                t = msf(f"BM_ParsePointsFile/points:{points}/logger:{arg}")
                table.add(f"parsePointsFile {points} points, {what}", f"{t:.3f} ms")

    with tempfile.TemporaryDirectory(prefix="titration-bench-curve-") as folder:
        count, runs = (20, 1) if smoke else (1000, 9)
        curve_files(build, "recorded", folder, str(count), str(POINTS_PER_FILE))
        files = sorted(os.listdir(folder))
        times = measure_report(build, folder, files, runs)
        t, r = statistics.median(times["report"]), statistics.median(times["version"])
        table.add(f"report --json, {count} files of {POINTS_PER_FILE} points, fitted "
                  f"(median of {runs}, {os.cpu_count()} cores)",
                  ms(t), f"{ms(r)} (--version)", "", "< 1 s" if count == 1000 else "",
                  t < 1 if count == 1000 else None)

    with tempfile.TemporaryDirectory(prefix="titration-bench-reading-") as folder:
        count, runs = (20, 1) if smoke else (10000, 5)
        curve_files(build, "recorded", folder, str(count), str(POINTS_PER_FILE))
        files = sorted(os.listdir(folder))
        times = measure_report(build, folder, files, runs, fit=False)
        t, m = statistics.median(times["report"]), statistics.median(times["minimal"])
        table.add(f"report --json --no-fit, {count} files of {POINTS_PER_FILE} points "
                  f"(median of {runs})", ms(t), f"{ms(m)} (bench_minimal_reader)",
                  f"{t / m:.2f}x", "<= 2x", t / m <= 2 if not smoke else None)

    with tempfile.TemporaryDirectory(prefix="titration-bench-curve-") as folder:
        data = os.path.join(folder, "window", "data.txt")
        os.mkdir(os.path.dirname(data))
        curve_files(build, "dense", data, "1000")
        server = XServer()
        try:
            old_entries = 1000 if smoke else OLD_SETTINGS_ENTRIES
            times, rss = measure_curve_window(server, build, data, runs, old_entries)
        finally:
            server.close()
        points100 = os.path.join(folder, "window", "points100.csv")
        curve_files(build, "dense", points100, "100")
        server = XServer()
        try:
            settled = measure_settled(server, build, points100, runs)
        finally:
            server.close()
        paint = {k: statistics.median(f[0] for f in v) for k, v in settled.items()}
        ready = {k: statistics.median(f[1] for f in v) for k, v in settled.items()}
        table.add(f"curve window 100 points, settled with its plot (median of {runs})",
                  ms(ready["curve"]), f"{ms(ready['bare'])} (bare QCustomPlot window)",
                  f"{ready['curve'] / ready['bare']:.2f}x", "<= 1.2x",
                  ready["curve"] / ready["bare"] <= 1.2)
        first = all(f[2] for f in settled["curve"])
        table.add("  same, first paint; plot in the first frame", ms(paint["curve"]),
                  ms(paint["bare"]), "yes" if first else "no", "in the first frame", first)
        t, r = statistics.median(times["curve"]), statistics.median(times["logger"])
        table.add(f"curve window 1000 points, first paint (median of {runs})", ms(t),
                  f"{ms(r)} (logger)", f"{t / r:.2f}x", "<= 1.5x", t / r <= 1.5)
        m, mr = statistics.median(rss["curve"]), statistics.median(rss["logger"])
        table.add(f"curve window 1000 points, peak RSS (median of {runs})", f"{m / 1024:.1f} MiB",
                  f"{mr / 1024:.1f} MiB (logger)", f"{m / mr:.2f}x")
        te, me = statistics.median(times["empty"]), statistics.median(rss["empty"])
        table.add("  same, curve window without a file", f"{ms(te)}, {me / 1024:.1f} MiB",
                  f"{ms(r)}, {mr / 1024:.1f} MiB", f"{te / r:.2f}x, {me / mr:.2f}x")
        tc = statistics.median(times["curve"])
        for key, what in (("old first", "first start"), ("old later", "later starts")):
            to, mo = statistics.median(times[key]), statistics.median(rss[key])
            table.add(f"  same, {old_entries} files kept by an older version, {what}",
                      f"{ms(to)}, {mo / 1024:.1f} MiB", f"{ms(tc)} (none kept)",
                      f"+{1000 * (to - tc):.0f} ms", "< +50 ms" if key == "old later" else "",
                      to - tc < 0.05 if key == "old later" else None)

    if not smoke:
        gb = google_benchmark(f"{build}/bench/bench_exclusion", 5, 0.5)
        for points, limit in ((100000, 16), (1000000, 50)):
            t = gb[f"BM_ClickToLeaveOut/points:{points}/real_time"] / 1e6
            table.add(f"leave out a point by clicking it, {points} points (in process, offscreen)",
                      f"{t:.1f} ms", "", "", f"<= {limit} ms", t <= limit)
        gb = {b["run_name"]: b for b in google_benchmark_runs(
            f"{build}/bench/bench_settings", ["--benchmark_repetitions=1"])}
        for entries in (0, OLD_SETTINGS_ENTRIES):
            b = gb[f"BM_TypeIntoInputs/old_entries:{entries}/iterations:400"]
            table.add(f"curve window, {entries} files kept by an older version: open a file "
                      "(in process, offscreen)", f"{b['open_ms']:.0f} ms")
            table.add(f"  same, a keystroke into the titrant ({b['typing_s']:.1f} s of typing)",
                      f"{b['real_time']:.0f} us, {b['writes_typing']:.0f} writes, then "
                      f"{b['writes_after_pause']:.0f} after a pause", "", "",
                      "no write per keystroke", b["writes_typing"] <= b["typing_s"] + 1)


CLASS_TITLE = "Class {}"
CLASS_POINTS = 45      # each bench's whole titration; it starts with CLASS_FIRST of them
CLASS_FIRST = 8
CLASS_APPEND_S = 2.0   # a bench appends a point this often
CLASS_SCREEN = (1920, 1080)  # the teacher's screen or projector, filled by the grid


def read_class_trace(path):
    """The teacher's trace (TITRATION_CLASS_TRACE): (kind, seconds, bench, points) per line."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [(kind, int(ns) / 1e9, bench, int(points))
                for kind, ns, bench, points in (line.split() for line in f)]


def first_after(trace, kind, bench, points, since):
    return next((t for k, t, b, n in trace
                 if k == kind and b == bench and n >= points and t >= since), None)


def measure_class(server, build, benches, seconds):
    """A class of benches on a scratch mosquitto, each `titration-curve --publish --follow` of a
    CSV file to which this script appends a point every 2 s (the benches in turn, evenly
    spread), with bench_class_readings sending each bench's reading twice a second; the
    teacher's grid on the X server, filling its screen (every tile on it). Over `seconds`: the grid's CPU share of
    one core, its peak RSS (VmHWM), and for each point appended, the time until the teacher's
    trace has the tile painted with it (the trace's clock is CLOCK_MONOTONIC, as this
    script's)."""
    class_name = "C"
    width, height = server.root.get_geometry().width, server.root.get_geometry().height
    with tempfile.TemporaryDirectory(prefix="titration-bench-class-") as folder, \
            classroom.Broker() as broker:
        config = os.path.join(folder, "config")
        titrations = classroom.csv_benches(f"{build}/bench/bench_curve_files", folder, benches,
                                           CLASS_POINTS)
        files, rows = {}, {}
        for i, (header, lines) in enumerate(titrations):
            bench = classroom.bench_name(i)
            files[bench] = os.path.join(folder, f"{bench}.csv")
            with open(files[bench], "w") as f:
                f.write("\n".join([header, *lines[:CLASS_FIRST]]) + "\n")
            rows[bench] = lines[CLASS_FIRST:]
        trace_path = os.path.join(folder, "trace")
        readings = subprocess.Popen([f"{build}/bench/bench_class_readings", broker.address,
                                     class_name, *files], stdout=subprocess.DEVNULL)
        with classroom.publishing(curve(build), broker, class_name, files, config):
            teacher = classroom.teacher(curve(build), broker, class_name, config, server.name,
                                        {"TITRATION_CLASS_TRACE": trace_path})
            try:
                window = server.wait_for_window(CLASS_TITLE.format(class_name), timeout=20)
                window.configure(x=0, y=0, width=width, height=height)
                server.d.sync()
                # Every bench's tile painted with its first points: the grid is whole.
                end = time.monotonic() + 30
                while True:
                    painted = {b for k, _, b, n in read_class_trace(trace_path)
                               if k == "paint" and n >= CLASS_FIRST}
                    if len(painted) == benches:
                        break
                    if time.monotonic() > end or teacher.poll() is not None:
                        raise RuntimeError(f"the grid showed {len(painted)} of {benches} benches")
                    time.sleep(0.1)
                time.sleep(1.0)
                appended = []
                order = sorted(files)
                step = CLASS_APPEND_S / benches
                start = time.monotonic()
                cpu0 = cpu_seconds(teacher.pid)
                i = 0
                while time.monotonic() - start < seconds:
                    bench = order[i % benches]
                    k = i // benches
                    if k >= len(rows[bench]):
                        break
                    wait = start + i * step - time.monotonic()
                    if wait > 0:
                        time.sleep(wait)
                    with open(files[bench], "a") as f:
                        f.write(rows[bench][k] + "\n")
                        f.flush()
                        appended.append((bench, CLASS_FIRST + k + 1, time.monotonic()))
                    i += 1
                cpu1, t1 = cpu_seconds(teacher.pid), time.monotonic()
                cpu = 100.0 * (cpu1 - cpu0) / (t1 - start)
                time.sleep(2.0)  # the last points reach the screen
                with open(f"/proc/{teacher.pid}/status") as f:
                    hwm_kib = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
            finally:
                teacher.terminate()
                teacher.wait(timeout=10)
                readings.terminate()
                readings.wait(timeout=10)
        trace = read_class_trace(trace_path)
    latencies, missing = [], 0
    for bench, points, t0 in appended:
        painted = first_after(trace, "paint", bench, points, t0)
        if painted is None:
            missing += 1
        else:
            latencies.append(painted - t0)
    return {"cpu": cpu, "hwm_kib": hwm_kib, "latencies": latencies,
            "appended": len(appended), "missing": missing, "seconds": t1 - start}


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def class_figures(table, build, smoke):
    benches, seconds = (3, 6) if smoke else (40, 60)
    server = XServer(*CLASS_SCREEN)
    try:
        f = measure_class(server, build, benches, seconds)
    finally:
        server.close()
    lat = f["latencies"]
    what = (f"{benches} benches, a point / {CLASS_APPEND_S:.0f} s and 2 readings / s each, "
            f"{f['seconds']:.0f} s")
    table.add(f"class grid CPU, {what}", f"{f['cpu']:.1f} % core", "", "", "< 15 % core",
              f["cpu"] < 15)
    table.add("  same, peak RSS (VmHWM)", f"{f['hwm_kib'] / 1024:.0f} MiB", "", "", "< 200 MB",
              f["hwm_kib"] * 1024 < 200e6)
    if not lat:
        raise RuntimeError("no point appended reached the teacher's screen")
    median, p95 = statistics.median(lat), percentile(lat, 95)
    table.add(f"  point appended -> tile painted, median ({len(lat)} of {f['appended']} points)",
              ms(median), "", "", "< 0.5 s", median < 0.5)
    table.add("  same, 95th percentile; points never shown", f"{ms(p95)}; {f['missing']}", "",
              "", "< 0.5 s; 0", p95 < 0.5 and f["missing"] == 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="the CMake build directory")
    parser.add_argument("--smoke", action="store_true", help="one short pass, no figures checked")
    parser.add_argument("--only", default="startup,idle,latency,tick,save,curve,class")
    parser.add_argument("--idle-seconds", type=float, default=30)
    args = parser.parse_args()
    # A stop (a test's time-out) still closes the programs.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    chosen = set(args.only.split(","))
    if chosen & {"idle", "latency"} and not harness.private_dev_available():
        harness.skip("the connected figures need root and mount namespaces for a private /dev")
    build = os.path.abspath(args.build)
    smoke = args.smoke
    table = Table()
    print(f"machine: {machine()}")

    if chosen & {"startup", "idle", "latency"}:
        server = XServer()
        try:
            if "startup" in chosen:
                runs = 1 if smoke else 9
                times, rss = measure_startup(server, build, runs)
                t, r = statistics.median(times["logger"]), statistics.median(times["reference"])
                table.add(f"start-up to first paint (median of {runs})", ms(t), ms(r),
                          f"{t / r:.2f}x", "<= 1.3x", t / r <= 1.3)
                m, mr = statistics.median(rss["logger"]), statistics.median(rss["reference"])
                table.add(f"peak RSS (median of {runs})", f"{m / 1024:.1f} MiB",
                          f"{mr / 1024:.1f} MiB", f"{m / mr:.2f}x", "<= 1.3x", m / mr <= 1.3)
                tl, ml = statistics.median(times["label"]), statistics.median(rss["label"])
                table.add("  same, reference with one text label", f"{ms(t)}, {m / 1024:.1f} MiB",
                          f"{ms(tl)}, {ml / 1024:.1f} MiB", f"{t / tl:.2f}x, {m / ml:.2f}x")
            if "idle" in chosen:
                seconds, runs = (1.0, 1) if smoke else (args.idle_seconds, 3)
                shares = measure_idle(server, build, seconds, runs)
                for key, ref, what in (("silent", "reference", "silent meter"),
                                       ("stream", "ticking", "a reading / 100 ms")):
                    s, r = statistics.median(shares[key]), statistics.median(shares[ref])
                    table.add(f"CPU connected, {what} ({seconds:.0f} s, median of {runs})",
                              f"{s:.2f} % core", f"{r:.2f} % core", f"{s / r:.1f}x" if r else "",
                              "< 0.5 % core", s < 0.5)
                s = statistics.median(shares["fast"])
                table.add(f"CPU connected, 20 readings / s, ahead of the tick ({seconds:.0f} s, "
                          f"median of {runs})", f"{s:.2f} % core", "", "", "< 0.5 % core", s < 0.5)
                s = statistics.median(shares["curve"])
                table.add(f"CPU connected, a reading / 100 ms, curve window open (Ctrl+G) "
                          f"({seconds:.0f} s, median of {runs})", f"{s:.2f} % core", "", "",
                          "< 2 % core", s < 2)
            if "latency" in chosen:
                samples = 3 if smoke else 60
                lat = measure_latency(server, build, samples)
                table.add(f"reading -> caption pixels, median ({samples} readings)",
                          f"{statistics.median(lat):.0f} ms", "", "", "< 60 ms",
                          statistics.median(lat) < 60)
                table.add(f"reading -> caption pixels, max ({samples} readings)",
                          f"{max(lat):.0f} ms", "", "", "< 110 ms", max(lat) < 110)
        finally:
            server.close()

    if not smoke and "tick" in chosen:
        gb = google_benchmark(f"{build}/bench/bench_tick", 5, 0.2, only="-BM_ReadingLag")
        us = lambda name: gb[name] / 1000
        for arg, what in ((0, "CR-ended reading"), (3, "5 NULs"), (4, "1024 bytes")):
            t = us(f"BM_CollapseControlChars/{arg}")
            table.add(f"CollapseControlChars, {what}", f"{t:.2f} us")
        for arg, what in ((0, "no data"), (1, "a reading arrived")):
            t = us(f"BM_TickReadAndDecide/{arg}/manual_time")
            table.add(f"tick read+clean+decide, {what}", f"{t:.2f} us", "", "", "< 5 us", t < 5)
        for args, what in (("0/0", "no data"), ("1/0", "a reading arrived"),
                           ("1/1", "a reading, with the repaint")):
            t = us(f"BM_Timer1Timer/{args}/manual_time")
            table.add(f"Timer1Timer whole (memo at limit), {what}", f"{t:.1f} us")
        table.add("  of which Memo1 line append at limit", f"{us('BM_Memo1Append'):.2f} us")
        # The caption behind a streaming meter: one run of each rate (3 to 6 s of readings).
        lag = {b["run_name"]: b for b in google_benchmark_runs(
            f"{build}/bench/bench_tick", ["--benchmark_filter=BM_ReadingLag"])}
        transfer = 1000 * 7 * 10 / 9600  # "dd.dd" CR LF at 9600 bit/s, 10 bits a character
        for rate in (1, 10, 20, 100):
            b = lag[f"BM_ReadingLag/{rate}/iterations:1/manual_time"]
            worst = b["lag_max_ms"]
            table.add(f"reading -> caption at the tick, {rate} readings/s, median / max",
                      f"{b['lag_median_ms']:.0f} / {worst:.0f} ms",
                      f"{b['cpu_percent']:.2f} % core (GUI thread, offscreen)", "",
                      f"max <= {100 + transfer:.0f} ms (1 tick + transfer)",
                      worst <= 100 + transfer)

    if not smoke and "save" in chosen:
        gb = google_benchmark(f"{build}/bench/bench_save", 5, 0.2)
        msf = lambda name: gb[name] / 1e6
        for rows in (12, 1000, 10000, 100000):
            tmpfs = msf(f"BM_SaveGridToFile/rows:{rows}/tmpfs:1")
            disk = msf(f"BM_SaveGridToFile/rows:{rows}/tmpfs:0")
            flush = msf(f"BM_FlushOnly/rows:{rows}")
            target = ("< 20 ms", tmpfs < 20) if rows == 10000 else ("", None)
            table.add(f"save {rows} rows, tmpfs (own work)",
                      f"{tmpfs:.3f} ms ({1e6 * tmpfs / rows:.0f} ns/row)", "", "", *target)
            table.add(f"save {rows} rows, disk", f"{disk:.2f} ms", f"{flush:.2f} ms flush only",
                      f"{disk / flush:.2f}x")
        per_row = [msf(f"BM_SaveGridToFile/rows:{r}/tmpfs:1") / r for r in (1000, 10000, 100000)]
        spread = max(per_row) / min(per_row)
        table.add("save linearity: ns/row 1k..100k, max/min", f"{spread:.2f}", "", "",
                  "~1 (linear)", spread < 2)

    if "curve" in chosen:
        curve_figures(table, build, smoke)

    if "class" in chosen:
        class_figures(table, build, smoke)

    table.print()
    if smoke:
        print("smoke run: figures not checked")
        return 0
    if table.missed:
        print("missed: " + "; ".join(table.missed))
    return 0


if __name__ == "__main__":
    sys.exit(main())

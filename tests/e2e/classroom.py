# SPDX-License-Identifier: MIT
"""A class on a scratch broker for run_bench.py and scripts/screenshot_class.py: a mosquitto of
its own on a free loopback port (anonymous, never the system's broker or its port), benches
sharing CSV files with `titration-curve --publish --follow`, and the teacher's grid."""

import contextlib
import os
import pwd
import socket
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


class Broker:
    """mosquitto on 127.0.0.1:port with a configuration in a temporary folder."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory(prefix="titration-broker-")
        self.port = free_port()
        self.address = f"127.0.0.1:{self.port}"
        conf = os.path.join(self.dir.name, "mosquitto.conf")
        with open(conf, "w") as f:
            # Started as root, mosquitto would become the user "mosquitto": it stays this one.
            f.write(f"listener {self.port} 127.0.0.1\nallow_anonymous true\n"
                    f"persistence false\nlog_dest none\n"
                    f"user {pwd.getpwuid(os.getuid()).pw_name}\n")
        self.proc = subprocess.Popen(["mosquitto", "-c", conf], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        end = time.monotonic() + 5
        while not listening(self.port):
            if time.monotonic() > end or self.proc.poll() is not None:
                self.close()
                raise RuntimeError("mosquitto did not listen within 5 s")
            time.sleep(0.02)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.dir.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def csv_benches(bench_curve_files, folder, count, points):
    """count CSV titrations of `points` points each (hydrochloric, acetic and phosphoric acid
    and ammonia in turn, as an operator records them): each file's header and rows."""
    source = os.path.join(folder, "source")
    os.mkdir(source)
    # The generator writes four logger files, then four CSV files, and so on.
    subprocess.run([bench_curve_files, "recorded", source, str(2 * count + 4), str(points)],
                   check=True)
    titrations = []
    for name in sorted(os.listdir(source)):
        if name.endswith(".csv") and len(titrations) < count:
            with open(os.path.join(source, name)) as f:
                header, *rows = f.read().splitlines()
            titrations.append((header, rows))
    return titrations


def bench_name(i):
    return f"b{i + 1:02d}"


def environment(config, display=None):
    """The programs' environment: settings in a scratch folder, a display only where given."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "QT_QPA_PLATFORM", "TITRATION_MQTT_PASSWORD")}
    env["XDG_CONFIG_HOME"] = config
    if display:
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_ACCESSIBILITY", None)
    return env


@contextlib.contextmanager
def publishing(curve, broker, class_name, files, config):
    """`titration-curve --publish --follow` for each bench's file (name → path), stopped with
    SIGTERM on leaving (the bench says it is offline)."""
    procs = []
    try:
        for bench, path in files.items():
            procs.append(subprocess.Popen(
                [curve, "--publish", broker.address, "--class", class_name, "--bench", bench,
                 "--follow", path], env=environment(config), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL))
        yield procs
    finally:
        for p in procs:
            if p.poll() is None:
                p.terminate()
        for p in procs:
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def teacher(curve, broker, class_name, config, display, env=None):
    """The teacher's grid, `titration-curve --class NAME --broker ADDRESS`, on display."""
    return subprocess.Popen([curve, "--class", class_name, "--broker", broker.address],
                            env={**environment(config, display), **(env or {})},
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

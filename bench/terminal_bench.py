#!/usr/bin/env python3
"""Quelp, nano and mg side by side in pseudo-terminals of 80x24.

Each program runs in a pseudo-terminal of its own with the same size,
TERM and locale. The keys go to the three in turn (interleaved), one key
at a time, each after the answer to the previous one has ended: ten lines
of 45 characters are typed, then the cursor moves 100 times. Measured per
program: bytes written to the terminal per key, key-to-screen latency
(median and p95: from the write of the key to the last byte of the answer),
CPU time for the typing and during an idle of 10 seconds with its number of
wake-ups (context switches), peak resident memory (VmHWM), time to the
first screen (the median of five starts), and the time to take a pasted description and 20 KB of
pasted typing at full speed. The bytes per key of Quelp are also set
against the floor that bench/floor_bench computes for the same keys.

Usage: bench/terminal_bench.py [--quelp PATH] [--floor-bench PATH]
                               [--idle SECONDS] [--markdown FILE]
"""

import argparse
import fcntl
import json
import os
import platform
import pty
import random
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUIET = 0.030  # an answer has ended after this long without output


def description_lines():
    """The same ten lines of 45 characters the floor benchmark types."""
    words = ("Quelp edits the description that travels inside an archive on a bulletin board, "
             "ten lines of at most forty-five characters each, with word wrap, blocks, help "
             "and a ruler; the sysop reads it first, the users search it, and the uploader "
             "types it once and for all in a hurry before the call ends and the modem drops "
             "carrier: so every key must count and none may be lost on the way to the screen "
             "of the board or the printer in the corner of the room, whatever the hour.")
    return [words[i * 45:(i + 1) * 45] for i in range(10)]


def typing_keys():
    keys = []
    lines = description_lines()
    for n, line in enumerate(lines):
        keys.extend(line)
        if n + 1 < len(lines):
            keys.append("\r")
    return keys


def moving_keys():
    return ["up"] * 9 + ["left"] * 40 + ["down"] * 9 + ["right"] * 40 + ["up", "down"]


def flood_text():
    """A ten-line description, then about 20 KB of typing rubbed out again."""
    rng = random.Random(1994)
    words = ["archive", "board", "upload", "sysop", "the", "of", "a", "modem", "carrier",
             "files", "demo", "utility", "v1.2", "(C)", "1994", "-", "DOS", "text"]

    def description():
        lines = []
        for _ in range(10):
            line = ""
            while True:
                w = rng.choice(words)
                if len(line) + len(w) + 1 > 45:
                    break
                line = (line + " " + w) if line else w
            lines.append(line)
        return "\r".join(lines)

    first = description()
    big = ""
    while len(big) < 20 * 1024:
        d = description()
        big += d + "\x7f" * len(d)
    return first, big + description()


class Program:
    def __init__(self, name, argv, workdir):
        self.name = name
        self.argv = argv
        self.workdir = workdir
        self.output = bytearray()
        self.keypad = False

    def start(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("TMUX")}
        env.update(TERM="xterm-256color", LC_ALL="C.UTF-8", LANG="C.UTF-8", COLUMNS="80",
                   LINES="24", HOME=self.workdir)
        env.pop("NO_COLOR", None)
        self.started = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(self.workdir)
            os.execvpe(self.argv[0], self.argv, env)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.kill(pid, signal.SIGWINCH)

    def read_until_quiet(self, quiet=QUIET, limit=10.0, first=1.0):
        """Reads until `quiet` seconds pass without output once some came,
        waiting at most `first` seconds for the first byte and `limit` in
        all; returns the bytes and the time the last one came (or None)."""
        got = bytearray()
        last = None
        begin = time.monotonic()
        while True:
            waited = time.monotonic() - begin
            timeout = quiet if got else first - waited
            if waited > limit or timeout <= 0:
                break
            r, _, _ = select.select([self.fd], [], [], timeout)
            if not r:
                if got:
                    break
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
            last = time.monotonic()
        self.output += got
        on, off = got.rfind(b"\x1b[?1h"), got.rfind(b"\x1b[?1l")
        if on > off:
            self.keypad = True
        elif off > on:
            self.keypad = False
        return bytes(got), last

    def key_bytes(self, key):
        arrows = {"up": "A", "down": "B", "right": "C", "left": "D"}
        if key in arrows:
            return ("\x1bO" if self.keypad else "\x1b[") + arrows[key]
        return key

    def send(self, data):
        self.sent = time.monotonic()
        view = data.encode("utf-8") if isinstance(data, str) else data
        while view:
            n = os.write(self.fd, view)
            view = view[n:]

    def proc(self, name):
        with open(f"/proc/{self.pid}/{name}") as f:
            return f.read()

    def cpu_seconds(self):
        try:
            return int(self.proc("schedstat").split()[0]) / 1e9
        except (OSError, ValueError):
            fields = self.proc("stat").rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def status(self, field):
        for line in self.proc("status").splitlines():
            if line.startswith(field + ":"):
                return int(line.split()[1])
        return 0

    def switches(self):
        return self.status("voluntary_ctxt_switches") + self.status("nonvoluntary_ctxt_switches")

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)


PEERS = (("nano", ["nano", "-I"]), ("mg", ["mg", "-n"]))


def programs(quelp, workdir, lineup=None):
    """The programs measured: quelp and its peers, or `lineup`, a list of
    (name, argv) in which every build of quelp has a name starting with
    "quelp"."""
    made = []
    for name, argv in lineup or ((("quelp", [quelp]),) + PEERS):
        d = os.path.join(workdir, name)
        os.makedirs(d, exist_ok=True)
        made.append(Program(name, argv, d))
    return made


def first_screen(p):
    """Starts the program; the time until its first screen is complete."""
    p.start()
    _, last = p.read_until_quiet(quiet=0.3, limit=10.0, first=10.0)
    return (last - p.started) if last else float("nan")


def ready_to_type(p):
    """Brings a program to where typing goes into a text."""
    if p.name.startswith("quelp"):
        # The banner stays two seconds; then the main menu: 1 creates a file.
        deadline = time.monotonic() + 10
        while b"Create file" not in p.output and time.monotonic() < deadline:
            p.read_until_quiet(quiet=0.3, limit=1.0, first=1.0)
        p.send("1")
    p.read_until_quiet(quiet=0.3, limit=3.0, first=3.0)


def measure(quelp, idle_seconds, lineup=None):
    workdir = tempfile.mkdtemp(prefix="quelp-termbench-")
    progs = programs(quelp, workdir, lineup)
    res = {p.name: {} for p in progs}
    try:
        # Time to the first screen: the median of five starts, interleaved.
        starts = {p.name: [] for p in progs}
        for _ in range(5):
            for q in programs(quelp, workdir, lineup):
                starts[q.name].append(first_screen(q) * 1000)
                q.stop()
        for p in progs:
            res[p.name]["first_screen_ms"] = statistics.median(starts[p.name])
            p.start()
            p.read_until_quiet(quiet=0.3, limit=10.0, first=10.0)
        for p in progs:
            ready_to_type(p)
        phases = (("typing", typing_keys()), ("moving", moving_keys()))
        for phase, keys in phases:
            stats = {p.name: {"bytes": 0, "lat": [], "cpu0": p.cpu_seconds()} for p in progs}
            for key in keys:
                for p in progs:  # interleaved: each key goes to every program in turn
                    p.send(p.key_bytes(key))
                    got, last = p.read_until_quiet()
                    s = stats[p.name]
                    s["bytes"] += len(got)
                    if last is not None:
                        s["lat"].append(last - p.sent)
            for p in progs:
                s = stats[p.name]
                r = res[p.name]
                r[f"{phase}_bytes_per_key"] = s["bytes"] / len(keys)
                r[f"{phase}_cpu_us_per_key"] = (p.cpu_seconds() - s["cpu0"]) / len(keys) * 1e6
                r[f"{phase}_lat"] = s["lat"]
        for p in progs:
            r = res[p.name]
            lat = sorted(r.pop("typing_lat") + r.pop("moving_lat"))
            n = len(typing_keys()) + len(moving_keys())
            r["bytes_per_key"] = (r["typing_bytes_per_key"] * len(typing_keys()) +
                                  r["moving_bytes_per_key"] * len(moving_keys())) / n
            r["latency_median_ms"] = statistics.median(lat) * 1000 if lat else float("nan")
            r["latency_p95_ms"] = lat[int(0.95 * (len(lat) - 1))] * 1000 if lat else float("nan")
            r["silent_keys"] = n - len(lat)
        # Idle: all three at once, for the same seconds.
        before = {p.name: (p.cpu_seconds(), p.switches()) for p in progs}
        end = time.monotonic() + idle_seconds
        while time.monotonic() < end:
            for p in progs:
                p.read_until_quiet(quiet=0.05, limit=0.2, first=0.2)
        for p in progs:
            cpu0, sw0 = before[p.name]
            res[p.name]["idle_cpu_ms"] = (p.cpu_seconds() - cpu0) * 1000
            res[p.name]["idle_wakeups"] = p.switches() - sw0
            res[p.name]["vm_hwm_kib"] = p.status("VmHWM")
        for p in progs:
            p.stop()
        # Floods: a fresh copy of each, the paste written at full speed.
        first, big = flood_text()
        for label, text in (("paste_description_ms", first), ("paste_20k_ms", big)):
            fresh = programs(quelp, workdir, lineup)
            for p in fresh:
                p.start()
                p.read_until_quiet(quiet=0.3, limit=10.0, first=10.0)
                ready_to_type(p)
                p.send(text)
                _, last = p.read_until_quiet(quiet=0.3, limit=120.0, first=5.0)
                res[p.name][label] = (last - p.sent) * 1000 if last else float("nan")
                p.stop()
    finally:
        for p in progs:
            try:
                p.stop()
            except OSError:
                pass
        shutil.rmtree(workdir, ignore_errors=True)
    return res


def floor(floor_bench):
    out = subprocess.run([floor_bench, "--benchmark_format=json", "--benchmark_min_time=0.01"],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)["benchmarks"][0]


ROWS = [
    ("bytes_per_key", "bytes per key", "{:.1f}"),
    ("typing_bytes_per_key", "  typing", "{:.1f}"),
    ("moving_bytes_per_key", "  cursor moves", "{:.1f}"),
    ("latency_median_ms", "latency median (ms)", "{:.2f}"),
    ("latency_p95_ms", "latency p95 (ms)", "{:.2f}"),
    ("typing_cpu_us_per_key", "CPU per typed key (us)", "{:.0f}"),
    ("moving_cpu_us_per_key", "CPU per cursor move (us)", "{:.0f}"),
    ("idle_cpu_ms", "CPU in the idle (ms)", "{:.1f}"),
    ("idle_wakeups", "wake-ups in the idle", "{:.0f}"),
    ("vm_hwm_kib", "peak resident (KiB)", "{:.0f}"),
    ("first_screen_ms", "time to first screen (ms)", "{:.1f}"),
    ("paste_description_ms", "paste of a description (ms)", "{:.0f}"),
    ("paste_20k_ms", "paste of 20 KB (ms)", "{:.0f}"),
]


def ratio(a, b):
    if b == 0 or b != b or a != a:
        return "-" if a == b or a != a else "inf"
    return f"{a / b:.2f}"


def table(res, fl, idle):
    lines = ["| figure | quelp | nano | mg | quelp/nano | quelp/mg |",
             "|---|---:|---:|---:|---:|---:|"]
    for key, label, fmt in ROWS:
        q, n, m = (res[p][key] for p in ("quelp", "nano", "mg"))
        lines.append(f"| {label} | {fmt.format(q)} | {fmt.format(n)} | {fmt.format(m)} | "
                     f"{ratio(q, n)} | {ratio(q, m)} |")
    q = res["quelp"]
    fb = fl["floor_bytes_per_key"]
    lines.append("")
    lines.append(f"Floor for the same keys: {fb:.1f} bytes per key "
                 f"(typing {fl['floor_typing_bytes_per_key']:.1f}, cursor moves "
                 f"{fl['floor_moving_bytes_per_key']:.1f}); quelp sends "
                 f"{q['bytes_per_key'] / fb:.2f}x the floor (typing "
                 f"{q['typing_bytes_per_key'] / fl['floor_typing_bytes_per_key']:.2f}x, "
                 f"moves {q['moving_bytes_per_key'] / fl['floor_moving_bytes_per_key']:.2f}x).")
    if "renderer_bytes_per_key" in fl:
        lines.append(f"The terminal platform's renderer alone sends "
                     f"{fl['renderer_bytes_per_key']:.1f} bytes per key for the same pages "
                     f"(xterm-256color, 80x24).")
    lines.append(f"Idle of {idle:g} s. Keys that drew no answer: quelp {q['silent_keys']}, "
                 f"nano {res['nano']['silent_keys']}, mg {res['mg']['silent_keys']}.")
    lines.append("")
    goals = [
        ("bytes per key within 1.15x of the floor", q["bytes_per_key"] <= 1.15 * fb),
        ("latency median and p95 no worse than mg",
         q["latency_median_ms"] <= res["mg"]["latency_median_ms"] and
         q["latency_p95_ms"] <= res["mg"]["latency_p95_ms"]),
        ("CPU per key no worse than mg",
         q["typing_cpu_us_per_key"] <= res["mg"]["typing_cpu_us_per_key"] and
         q["moving_cpu_us_per_key"] <= res["mg"]["moving_cpu_us_per_key"]),
        ("start-up no worse than mg", q["first_screen_ms"] <= res["mg"]["first_screen_ms"]),
        ("peak resident memory no more than nano", q["vm_hwm_kib"] <= res["nano"]["vm_hwm_kib"]),
        ("no wake-ups while idle", q["idle_wakeups"] == 0),
        ("paste of 20 KB no slower than nano", q["paste_20k_ms"] <= res["nano"]["paste_20k_ms"]),
    ]
    for text, met in goals:
        lines.append(f"- goal {'met' if met else 'MISSED'}: {text}")
    return "\n".join(lines)


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{os.cpu_count()} CPUs (nproc {len(os.sched_getaffinity(0))}), {model}, " \
           f"Linux {platform.release()}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--quelp", default=os.path.join(ROOT, "build/bench/app/quelp"))
    ap.add_argument("--floor-bench", default=os.path.join(ROOT, "build/bench/bench/floor_bench"))
    ap.add_argument("--idle", type=float, default=10.0)
    ap.add_argument("--markdown", help="also write the table to this file")
    args = ap.parse_args()
    for tool in ("nano", "mg"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (scripts/deps.sh installs it)")
    res = measure(os.path.abspath(args.quelp), args.idle)
    fl = floor(args.floor_bench)
    text = (f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} on {machine()}.\n\n"
            + table(res, fl, args.idle))
    print(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()

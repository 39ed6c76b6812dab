#!/usr/bin/env python3
"""quelp --check -r over a collection, side by side with wc -l and unzip -p.

Generates, in a fresh directory under /tmp (removed afterwards), a tree of
10,000 loose descriptions (FILE_ID.DIZ in 100 folders of 100 folders) and
a tree of 1,000 small ZIP archives (a FILE_ID.DIZ and a small program
each), a third of the descriptions with a problem (LF line ends, a long
line, trailing blanks). Then, in one run and interleaved, each command a
number of times, the median wall time of each:

  loose files  quelp --check -r TREE
               wc -l over the same files (their list given through xargs)
               find TREE -name FILE_ID.DIZ | xargs wc -l (the walk included)
  archives     quelp --check -r TREE
               unzip -p ARCHIVE FILE_ID.DIZ for every archive (one process
               each, through xargs)

The page cache is warm for all (one run of each before the timed ones).

Usage: bench/check_bench.py [--quelp PATH] [--runs N] [--markdown FILE]
"""

import argparse
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOOSE = 10000
ARCHIVES = 1000

WORDS = ("the quick brown fox jumps over lazy dog tool game demo utility "
         "shareware release version archive board files").split()


def description(rng, n):
    lines = ["Tool %d v1.%d - a program" % (n, n % 10)]
    for _ in range(rng.randint(2, 9)):
        line = ""
        while len(line) < rng.randint(20, 44):
            line = (line + " " + rng.choice(WORDS)).strip()
        lines.append(line[:45])
    kind = n % 9
    if kind == 1:
        return ("\n".join(lines) + "\n").encode()  # LF line ends
    if kind == 2:
        lines[1] = (lines[1] + " " + " ".join(rng.choice(WORDS) for _ in range(8)))[:60]
    if kind == 3:
        lines[-1] += "   "
    return ("\r\n".join(lines) + "\r\n").encode()


def make_trees(base):
    rng = random.Random(13)
    loose = os.path.join(base, "loose")
    files = []
    for i in range(LOOSE):
        d = os.path.join(loose, "%02d" % (i // 100), "%02d" % (i % 100))
        os.makedirs(d)
        path = os.path.join(d, "FILE_ID.DIZ")
        with open(path, "wb") as f:
            f.write(description(rng, i))
        files.append(path)
    archives_dir = os.path.join(base, "archives")
    archives = []
    for i in range(ARCHIVES):
        d = os.path.join(archives_dir, "%02d" % (i // 100))
        os.makedirs(d, exist_ok=True)
        path = os.path.join(d, "TOOL%04d.ZIP" % i)
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("TOOL.EXE", bytes(rng.getrandbits(8) for _ in range(2000)))
            z.writestr("FILE_ID.DIZ", description(rng, i))
            z.writestr("README.TXT", b"Read me.\r\n" * 20)
        archives.append(path)
    lists = {}
    for name, items in (("loose", files), ("archives", archives)):
        lists[name] = os.path.join(base, name + ".list")
        with open(lists[name], "w") as f:
            f.write("\0".join(items) + "\0")
    return loose, archives_dir, lists


def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser()
    default = os.path.join(ROOT, "build/bench/app/quelp")
    if not os.path.exists(default):
        default = os.path.join(ROOT, "build/default/app/quelp")
    ap.add_argument("--quelp", default=default)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--markdown")
    args = ap.parse_args()
    for tool in ("wc", "unzip", "xargs", "find"):
        if not shutil.which(tool):
            sys.exit("check_bench: %s is missing" % tool)
    base = tempfile.mkdtemp(prefix="quelp-check-bench-")
    try:
        loose, archives, lists = make_trees(base)
        q = args.quelp
        commands = [
            ("loose", "quelp --check -r", "%s --check -r %s" % (q, loose)),
            ("loose", "wc -l (list)", "xargs -0 -n 5000 wc -l <%s" % lists["loose"]),
            ("loose", "find + wc -l", "find %s -name FILE_ID.DIZ -print0 | xargs -0 -n 5000 wc -l" % loose),
            ("archives", "quelp --check -r", "%s --check -r %s" % (q, archives)),
            ("archives", "unzip -p", "xargs -0 -I{} unzip -p {} FILE_ID.DIZ <%s" % lists["archives"]),
        ]
        times = {kind + label: [] for kind, label, _ in commands}
        for _, label, cmd in commands:  # warm the cache
            timed(cmd)
        for _ in range(args.runs):
            for kind, label, cmd in commands:
                times[kind + label].append(timed(cmd))
        med = {k: statistics.median(v) for k, v in times.items()}
        rows = []
        for kind, label, _ in commands:
            t = med[kind + label]
            if kind == "loose":
                ratio = t / med["loosewc -l (list)"]
                note = "%.2fx wc -l (list)" % ratio
            else:
                ratio = t / med["archivesunzip -p"]
                note = "%.2fx unzip -p" % ratio
            rows.append("| %s | %s | %.1f | %s |" % (kind, label, t * 1000, note))
        out = ["%d loose descriptions, %d archives; median of %d runs; %s, %d CPUs" %
               (LOOSE, ARCHIVES, args.runs, platform.machine(), os.cpu_count()), "",
               "| files | command | ms | against the goal's peer |",
               "|---|---|---:|---|"] + rows
        text = "\n".join(out)
        print(text)
        if args.markdown:
            with open(args.markdown, "w") as f:
                f.write(text + "\n")
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Builds of quelp side by side with mg, driven by key_driver (C++) with the terminal benchmark's keys.

The keys are those of terminal_bench.py (the ten typed lines, then the
cursor moves), sent by `key_driver`, which writes each key, reads the
answer until 30 ms pass without output (as terminal_bench.py does) and
turns which program goes first with every key. It adds far less of its
own to each latency than the Python driver, and its CPU figures spread
less from one round to the next (two copies of one program come out
within 1 to 2 % of each other). Each round starts every program afresh.
Prints each round and the medians, with the medians of the rounds' ratios
to mg.

Usage: bench/key_ab.py [--rounds N] [--quiet MS] BUILD [BUILD ...]
  (key_driver from build/bench/bench: build the bench preset first)
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def key_line(key):
    if key in ("up", "down", "left", "right"):
        return key
    return key.encode("utf-8").hex()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--quiet", type=int, default=int(terminal_bench.QUIET * 1000))
    ap.add_argument("builds", nargs="+", help="paths of quelp programs")
    args = ap.parse_args()
    driver = os.path.join(ROOT, "build/bench/bench/key_driver")
    if not os.path.exists(driver):
        sys.exit(f"{driver} is missing: build the bench preset first")
    if not shutil.which("mg"):
        sys.exit("mg is not installed (scripts/deps.sh installs it)")
    with tempfile.NamedTemporaryFile("w", suffix=".keys", delete=False) as f:
        f.write("phase typed\n")
        f.writelines(key_line(k) + "\n" for k in terminal_bench.typing_keys())
        f.write("phase moves\n")
        f.writelines(key_line(k) + "\n" for k in terminal_bench.moving_keys())
        keys = f.name
    try:
        programs = [os.path.abspath(b) for b in args.builds] + ["mg -n"]
        return subprocess.run([driver, keys, str(args.rounds), str(args.quiet)] + programs).returncode
    finally:
        os.unlink(keys)


if __name__ == "__main__":
    sys.exit(main())

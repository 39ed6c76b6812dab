#!/usr/bin/env python3
"""Drives one program through the terminal benchmark's keys, under a wrapper such as callgrind.

The program starts in a pseudo-terminal of 80x24 as in terminal_bench.py
(for quelp: the banner, then "1" at the main menu), gets the typing keys,
the cursor moves or both, each once the answer to the one before has
ended, and is then asked to end with SIGTERM (quelp makes its emergency
copy in the temporary directory it runs in, and a wrapper writes its
report). For counting where a key's instructions go, for example:

    bench/terminal_drive.py --keys typing -- \\
        valgrind --tool=callgrind --callgrind-out-file=/tmp/cg.out build/bench/app/quelp
    callgrind_annotate --inclusive=yes /tmp/cg.out | less

Usage: bench/terminal_drive.py [--keys typing|moving|all] [--name quelp|mg|nano]
                               [--gap SECONDS] -- COMMAND [ARG ...]
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--keys", choices=("typing", "moving", "all"), default="all")
    ap.add_argument("--name", default="quelp", help="which program it is: quelp waits for its banner")
    ap.add_argument("--gap", type=float, default=terminal_bench.QUIET,
                    help="seconds without output that end an answer")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        ap.error("no command to run")
    keys = {"typing": terminal_bench.typing_keys(), "moving": terminal_bench.moving_keys(),
            "all": terminal_bench.typing_keys() + terminal_bench.moving_keys()}[args.keys]
    workdir = tempfile.mkdtemp(prefix="quelp-termdrive-")
    p = terminal_bench.Program(args.name, command, workdir)
    try:
        p.start()
        terminal_bench.ready_to_type(p)
        for key in keys:
            p.send(p.key_bytes(key))
            p.read_until_quiet(quiet=args.gap, limit=10.0, first=10.0)
        os.kill(p.pid, signal.SIGTERM)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            p.read_until_quiet(quiet=0.2, limit=1.0, first=1.0)
            if os.waitpid(p.pid, os.WNOHANG)[0]:
                break
        print(f"{len(keys)} keys sent")
    finally:
        if hasattr(p, "pid"):
            p.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()

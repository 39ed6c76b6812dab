#!/usr/bin/env python3
"""Pages of memory each program touches per key, in a pseudo-terminal as in terminal_bench.py.

Before each key the kernel is told to forget which pages the program has
touched (/proc/PID/clear_refs), and once the answer has ended the pages it
touched since are counted (Referenced in /proc/PID/smaps), by mapping:
the program's code, its data, the heap, the C library. After the idle
wait for a key these pages are no longer in the processor's caches and
address translation buffers, so each costs time that instruction counts
do not show; the count is the same from run to run, where times are not.
The first 20 keys of each set are left out (first uses).

Usage: bench/terminal_pages.py [--keys typing|moving] [QUELP ...]
  (default: build/bench/app/quelp, beside nano and mg)
"""

import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WARM_UP = 20


def referenced(pid, program):
    """Pages touched by mapping kind, since the last clear."""
    kinds = {}
    kind = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split()
                path = parts[5] if len(parts) > 5 else ""
                base = os.path.basename(path)
                if path == program:
                    kind = "code" if "x" in parts[1] else "data"
                elif base.startswith("libc.so"):
                    kind = "libc"
                elif path in ("[heap]", "[stack]"):
                    kind = path.strip("[]")
                elif not path:
                    kind = "anonymous"
                else:
                    kind = "other"
            elif line.startswith("Referenced:") and kind:
                kinds[kind] = kinds.get(kind, 0) + int(line.split()[1]) // 4
    return kinds


def measure(name, argv, keys):
    workdir = tempfile.mkdtemp(prefix="quelp-pages-")
    p = terminal_bench.Program(name, argv, workdir)
    program = os.path.realpath(shutil.which(argv[0]) or argv[0])
    totals, counts = {}, []
    try:
        p.start()
        terminal_bench.ready_to_type(p)
        for i, key in enumerate(keys):
            with open(f"/proc/{p.pid}/clear_refs", "w") as f:
                f.write("1")
            p.send(p.key_bytes(key))
            p.read_until_quiet()
            if i < WARM_UP:
                continue
            kinds = referenced(p.pid, program)
            counts.append(sum(kinds.values()))
            for kind, n in kinds.items():
                totals[kind] = totals.get(kind, 0) + n
    finally:
        p.stop()
        shutil.rmtree(workdir, ignore_errors=True)
    return statistics.median(counts), {k: v / len(counts) for k, v in totals.items()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--keys", choices=("typing", "moving"), default="typing")
    ap.add_argument("builds", nargs="*", default=[os.path.join(ROOT, "build/bench/app/quelp")])
    args = ap.parse_args()
    keys = terminal_bench.typing_keys() if args.keys == "typing" else terminal_bench.moving_keys()
    lineup = [(f"quelp{i}" if len(args.builds) > 1 else "quelp", [os.path.abspath(b)])
              for i, b in enumerate(args.builds)]
    lineup += [(peer, [peer, flag]) for peer, flag in (("nano", "-I"), ("mg", "-n")) if shutil.which(peer)]
    kinds = ("code", "data", "heap", "stack", "anonymous", "libc", "other")
    print(f"pages touched per key ({args.keys}, mean by mapping; median of the totals)")
    print(f"  {'':8s}{'total':>7s}" + "".join(f"{k:>10s}" for k in kinds))
    for name, argv in lineup:
        median, by_kind = measure(name, argv, keys)
        print(f"  {name:8s}{median:7.0f}" + "".join(f"{by_kind.get(k, 0):10.1f}" for k in kinds))
    for i, b in enumerate(args.builds):
        if len(args.builds) > 1:
            print(f"quelp{i}: {b}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes app/hot_functions.order: the functions a key runs in the editor, for the linker.

The program is driven through the terminal benchmark's keys (typing and
cursor moves, bench/terminal_drive.py) under callgrind, counting only
while the editor handles keys; every function of the program that ran
there is listed, the costliest first, by its symbol name. lld lays these
functions out side by side at the start of the program's code, so that a
key touches a few pages of code instead of pages all over it (after the
wait for a key those pages are no longer in the processor's caches and
address translation buffers, and each costs a walk through the page
tables). Names the program no longer has are passed over by the link, so
an old list only lays out less; run this again after changes to the
editing loop, the painter or the terminal platform.

Usage: bench/hot_order.py [--quelp PATH] [--output PATH] [--check]
  --check  only says how many of the listed names the program has
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADER = """\
# The functions a key runs in the editor, the costliest first: the link
# (with lld) lays them out side by side. Made by bench/hot_order.py from a
# callgrind run of the terminal benchmark's keys; made again after changes
# to the editing loop, the painter or the terminal platform.
"""


def parse_callgrind(path):
    """Each function's object, own cost and the number of calls it got,
    from a callgrind output file (names and objects given once, then by
    number)."""
    names, objects = {}, {}
    own, calls, home = {}, {}, {}

    def named(table, value):
        m = re.match(r"\((\d+)\)(?: (.*))?", value)
        if not m:
            return value
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table[m.group(1)]

    ob = fn = cob = cfn = None
    after_calls = False
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                ob = named(objects, line[3:])
            elif line.startswith("fn="):
                fn = named(names, line[3:])
                home.setdefault(fn, ob)
            elif line.startswith("cob="):
                cob = named(objects, line[4:])
            elif line.startswith("cfn="):
                cfn = named(names, line[4:])
                home.setdefault(cfn, cob if cob is not None else ob)
            elif line.startswith("calls="):
                calls[cfn] = calls.get(cfn, 0) + int(line[6:].split()[0])
                cob = None
                after_calls = True
            elif line and (line[0].isdigit() or line[0] in "+-*"):
                if after_calls:
                    after_calls = False  # the cost of the call, not the function's own
                elif fn is not None and len(line.split()) > 1:
                    own[fn] = own.get(fn, 0) + int(line.split()[1])
    return home, own, calls


def hot_functions(quelp, keys):
    with tempfile.TemporaryDirectory(prefix="quelp-hot-") as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run([sys.executable, os.path.join(ROOT, "bench/terminal_drive.py"), "--keys", "all",
                        "--", "valgrind", "--tool=callgrind", "--demangle=no",
                        "--toggle-collect=*EditingStep*", f"--callgrind-out-file={out}", quelp],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        home, own, calls = parse_callgrind(out)
    binary = os.path.realpath(quelp)
    # What runs with every key, or most keys: called for one key in eight at
    # least, or running a loop that costs some instructions a key. What ran
    # once (the end of the program, a first use) stays where it is.
    hot = [(cost, name) for name, cost in own.items()
           if cost > 0 and home.get(name) and os.path.realpath(home[name]) == binary and
           (calls.get(name, 0) >= keys / 8 or cost >= 20 * keys)]
    return [name for _, name in sorted(hot, key=lambda c: -c[0])]


def symbols(quelp):
    nm = subprocess.run(["nm", quelp], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in nm.splitlines() if line.strip()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--quelp", default=os.path.join(ROOT, "build/bench/app/quelp"))
    ap.add_argument("--output", default=os.path.join(ROOT, "app/hot_functions.order"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    quelp = os.path.abspath(args.quelp)
    if args.check:
        with open(args.output) as f:
            listed = [line.strip() for line in f if line.strip() and not line.startswith("#")]
        have = symbols(quelp)
        missing = [name for name in listed if name not in have]
        print(f"{len(listed) - len(missing)} of {len(listed)} listed functions are in {quelp}")
        for name in missing:
            print(f"  not there: {name}")
        return
    keys = len(terminal_bench.typing_keys()) + len(terminal_bench.moving_keys())
    names = hot_functions(quelp, keys)
    if not names:
        sys.exit("no function of the program ran while keys were handled")
    with open(args.output, "w") as f:
        f.write(HEADER)
        for name in names:
            f.write(name + "\n")
    print(f"{len(names)} functions written to {args.output}")


if __name__ == "__main__":
    main()

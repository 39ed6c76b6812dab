#!/usr/bin/env python3
"""Cache lines of code and data quelp touches per key, counted under valgrind's lackey.

The terminal benchmark's keys go to quelp as in terminal_drive.py, with
every instruction and data access traced (valgrind --tool=lackey
--trace-mem=yes); `line_counter` reads the trace and counts, for each key,
the distinct cache lines (64 bytes) and pages it touched, from the start
of the key wait (TerminalPlatform::pump) to the write of the answer (or,
with --whole, to the next wait). After the idle wait for a key none of
these lines is in the processor's caches, so each costs time that an
instruction count does not show; unlike a time, the count is the same
from run to run, which makes it the figure to weigh a small change by.
The first 20 keys are left out (first uses). With --functions, each
function's mean lines of code and of data per key come first (a function's
inlined callees count with it). Takes a few minutes.

Usage: bench/terminal_lines.py [--keys typing|moving] [--whole] [--each] [--functions] [QUELP]
  (default: build/bench/app/quelp; line_counter from build/bench/bench)
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = "quelp::(anonymous namespace)::TerminalPlatform::pump(int)"
STOP = "quelp::(anonymous namespace)::WriteAll(int, std::basic_string_view<char, std::char_traits<char> >)"
# Where valgrind loads a position-independent program.
PIE_BASE = 0x108000


def address(program, name, base):
    out = subprocess.run(["nm", "-C", "--defined-only", program], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[2] == name:
            return int(parts[0], 16) + base
    sys.exit(f"{program} has no {name}")


def symbol_file(program, base, path):
    """Writes the program's functions as "START SIZE NAME" lines, addresses as loaded."""
    out = subprocess.run(["nm", "-C", "-S", "--defined-only", program], capture_output=True,
                         text=True, check=True).stdout
    with open(path, "w") as f:
        for line in out.splitlines():
            parts = line.split(" ", 3)
            if len(parts) == 4 and parts[2] in "tTwW":
                f.write(f"{int(parts[0], 16) + base:x} {parts[1]} {parts[3]}\n")
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--keys", choices=("typing", "moving"), default="typing")
    ap.add_argument("--whole", action="store_true", help="count to the next wait, not to the write")
    ap.add_argument("--each", action="store_true", help="print every key's counts")
    ap.add_argument("--functions", action="store_true", help="print the lines of each function")
    ap.add_argument("quelp", nargs="?", default=os.path.join(ROOT, "build/bench/app/quelp"))
    args = ap.parse_args()
    counter = os.path.join(ROOT, "build/bench/bench/line_counter")
    for tool in ("valgrind", "nm", "readelf"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (scripts/deps.sh test installs it)")
    if not os.path.exists(counter):
        sys.exit(f"{counter} is missing: build the bench preset first")
    program = os.path.abspath(args.quelp)
    header = subprocess.run(["readelf", "-h", program], capture_output=True, text=True).stdout
    base = PIE_BASE if "DYN" in header else 0
    start = address(program, START, base)
    stop = address(program, STOP, base)
    workdir = tempfile.mkdtemp(prefix="quelp-lines-")
    try:
        fifo = os.path.join(workdir, "trace")
        os.mkfifo(fifo)
        argv = [counter, f"{start:x}", "0" if args.whole else f"{stop:x}", "20"]
        if args.functions:
            argv.append(symbol_file(program, base, os.path.join(workdir, "symbols")))
        # The shell opens the pipe, so that this script does not wait on it.
        count = subprocess.Popen(["sh", "-c", 'exec "$@" < "$TRACE"', "sh"] + argv,
                                 env=dict(os.environ, TRACE=fifo), stdout=subprocess.PIPE, text=True)
        subprocess.run([sys.executable, os.path.join(ROOT, "bench/terminal_drive.py"), "--keys",
                        args.keys, "--gap", "0.3", "--", "valgrind", "--tool=lackey",
                        "--trace-mem=yes", f"--log-file={fifo}", program],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        try:
            # Lets the counter go if valgrind never opened the pipe.
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass  # the counter has read the whole trace and gone
        out, _ = count.communicate()
        lines = out.splitlines()
        each = [line for line in lines if line.startswith("key ")]
        rest = [line for line in lines if not line.startswith("key ")]
        print("\n".join((each if args.each else []) + rest))
        return count.returncode
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

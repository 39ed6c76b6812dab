#!/usr/bin/env python3
"""Several builds of quelp side by side with mg, in one run of the terminal benchmark's keys.

Each build (and mg) runs in a pseudo-terminal of its own, as in
terminal_bench.py, and every key goes to each in turn, so that a change or
a compiler flag is weighed against the same machine at the same moment.
Prints, for each run and as the median of the runs: CPU per typed key and
per cursor move, latency median and p95, each also as a ratio to mg's.

Usage: bench/terminal_ab.py [--runs N] BUILD [BUILD ...]
"""

import argparse
import os
import shutil
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench  # noqa: E402

FIGURES = (("typing_cpu_us_per_key", "CPU per typed key (us)", 1),
           ("moving_cpu_us_per_key", "CPU per cursor move (us)", 1),
           ("latency_median_ms", "latency median (us)", 1000),
           ("latency_p95_ms", "latency p95 (us)", 1000))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("builds", nargs="+", help="paths of quelp programs")
    args = ap.parse_args()
    if not shutil.which("mg"):
        sys.exit("mg is not installed (scripts/deps.sh installs it)")
    lineup = [(f"quelp{i}", [os.path.abspath(b)]) for i, b in enumerate(args.builds)]
    lineup.append(("mg", ["mg", "-n"]))
    names = [name for name, _ in lineup]
    header = "  " + " " * 8 + " | ".join(label for _, label, _ in FIGURES)
    print(header)
    runs = []
    for n in range(args.runs):
        res = terminal_bench.measure(None, 0.5, lineup)
        runs.append(res)
        print(f"run {n + 1}")
        for name in names:
            cells = [f"{res[name][key] * scale:7.1f} ({res[name][key] / res['mg'][key]:.2f})"
                     for key, _, scale in FIGURES]
            print(f"  {name:8s}" + "  ".join(cells))
    print(f"\nmedians of {args.runs} runs (ratio to mg: the median of the runs' ratios)")
    print(header)
    for name in names:
        cells = []
        for key, _, scale in FIGURES:
            value = statistics.median(r[name][key] for r in runs) * scale
            ratio = statistics.median(r[name][key] / r["mg"][key] for r in runs)
            cells.append(f"{value:7.1f} ({ratio:.2f})")
        print(f"  {name:8s}" + "  ".join(cells))
    for i, b in enumerate(args.builds):
        print(f"quelp{i}: {b}")


if __name__ == "__main__":
    main()

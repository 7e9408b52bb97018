#!/usr/bin/env python3
"""Every editor window, opened cold on a full image, to its first paint.

For each view kind, a fresh desktop program opens the full image, waits for
its main window's first paint, then opens the editor window and quits once
that has been painted (--quit-after-paint), printing how long the opening
took, in wall time and in the processor time of the program's thread (on a
busy machine the wall time includes other programs' turns). Prints the
medians of the runs for each kind and marks those whose wall time is over
the budget of one frame (16 ms); with --cpu the processor time is judged.

  bench/editor_paint.py [--bin build/test/bin] [--runs 5] [--kinds 2,3]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

VIEW_KIND_COUNT = 35
BUDGET_MS = 16.0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "test", "bin"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--platform", default="offscreen")
    parser.add_argument("--kinds", help="comma-separated view kinds (default: all)")
    parser.add_argument("--cpu", action="store_true",
                        help="judge the processor time instead of the wall time")
    args = parser.parse_args()
    kinds = ([int(k) for k in args.kinds.split(",")] if args.kinds
             else list(range(VIEW_KIND_COUNT)))

    over = 0
    with tempfile.TemporaryDirectory() as home:
        image = os.path.join(home, "full.data")
        subprocess.run([os.path.join(args.bin, "make_full_image"), image], check=True)
        env = dict(os.environ, QT_QPA_PLATFORM=args.platform, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"))
        pattern = re.compile(r"view (\d+) first paint: ([0-9.]+) ms \(cpu ([0-9.]+) ms\)")
        for kind in kinds:
            times, cpus = [], []
            for _ in range(args.runs):
                done = subprocess.run(
                    [os.path.join(args.bin, "dmrcps"), "--quit-after-paint", "--open-view",
                     str(kind), image],
                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                    check=False)
                found = pattern.search(done.stderr)
                if done.returncode != 0 or not found:
                    sys.exit(f"view {kind}: {done.stderr.strip()}")
                times.append(float(found.group(2)))
                cpus.append(float(found.group(3)))
            median = statistics.median(times)
            cpu = statistics.median(cpus)
            judged = cpu if args.cpu else median
            mark = "" if judged < BUDGET_MS else "  over budget"
            over += judged >= BUDGET_MS
            print(f"view {kind:2d}  median {median:6.2f} ms  (min {min(times):.2f}, "
                  f"max {max(times):.2f})  cpu {cpu:6.2f} ms{mark}")
    what = "processor time" if args.cpu else "wall time"
    print(f"{len(kinds) - over} of {len(kinds)} views within {BUDGET_MS:.0f} ms ({what})")


if __name__ == "__main__":
    main()

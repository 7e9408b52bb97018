#!/usr/bin/env python3
"""Cold start of the desktop program to its first paint, against a bare Qt
main window with a menu bar (bare_main_window, built beside it).

Each run starts a fresh process that quits once its window has been painted
(--quit-after-paint). The two programs run in turn, A B A B ..., and the
ratio is taken pair by pair, so that drift in the machine's speed cancels.
Prints the median wall time of each and the median ratio.

  bench/cold_start.py [--bin build/test/bin] [--runs 21] [--platform offscreen]

Under a virtual X server instead of the offscreen platform:
  xvfb-run -a -s "-screen 0 1280x800x24" bench/cold_start.py --platform xcb
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command, env):
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, check=False)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{command[0]} failed ({done.returncode}): {done.stderr.strip()}")
    return wall * 1000.0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", default=os.path.join(here, "..", "build", "test", "bin"))
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--platform", default="offscreen")
    args = parser.parse_args()

    program = [os.path.join(args.bin, "dmrcps"), "--quit-after-paint"]
    bare = [os.path.join(args.bin, "bare_main_window"), "--quit-after-paint"]
    with tempfile.TemporaryDirectory() as home:
        # The desktop program keeps its settings under the user's folders:
        # a fresh one for the runs leaves the user's alone.
        env = dict(os.environ, QT_QPA_PLATFORM=args.platform, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"))
        timed(program, env)  # warm the file cache, not counted
        timed(bare, env)
        a, b = [], []
        for _ in range(args.runs):
            a.append(timed(program, env))
            b.append(timed(bare, env))
    ratios = [x / y for x, y in zip(a, b)]
    print(f"dmrcps           median {statistics.median(a):7.1f} ms  "
          f"(min {min(a):.1f}, max {max(a):.1f})")
    print(f"bare_main_window median {statistics.median(b):7.1f} ms  "
          f"(min {min(b):.1f}, max {max(b):.1f})")
    print(f"ratio (pair by pair) median {statistics.median(ratios):.2f}  "
          f"(min {min(ratios):.2f}, max {max(ratios):.2f}), {args.runs} pairs")


if __name__ == "__main__":
    main()

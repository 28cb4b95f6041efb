"""Import time of `zuvo_privacy.pii_detector` with the model libraries installed, and with
them absent: a meta-path finder in the child refuses torch, transformers and flair (or flair
alone) as an interpreter without them would. Each figure is one fresh interpreter; the
variants are taken in turn, round by round, so machine load falls on all of them alike.

    .venv/bin/python bench/bench_import.py [--rounds N]

Prints the median and the fastest time of each variant in seconds, and each median as a
ratio to the median without the libraries.
"""

from __future__ import annotations

import argparse
import os
import statistics
import subprocess
import sys

# The finder the export tests use, shared with them.
HELPERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "python")

CHILD = """
import sys, time
sys.path.insert(0, sys.argv[2])
from import_blocker import block
block(set(sys.argv[1].split(",")) - {""})
start = time.perf_counter()
import zuvo_privacy.pii_detector
print(time.perf_counter() - start)
"""

VARIANTS = [
    ("libraries installed", ""),
    ("flair absent", "flair"),
    ("torch, transformers, flair absent", "torch,transformers,flair"),
]


def once(blocked: str) -> float:
    done = subprocess.run([sys.executable, "-c", CHILD, blocked, HELPERS], capture_output=True,
                          text=True, check=True)
    return float(done.stdout.strip().splitlines()[-1])


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    times: dict[str, list[float]] = {name: [] for name, _ in VARIANTS}
    for _ in range(args.rounds):
        for name, blocked in VARIANTS:
            times[name].append(once(blocked))
    baseline = statistics.median(times[VARIANTS[-1][0]])
    print(f"{'variant':36} {'median s':>9} {'best s':>8} {'ratio':>7}")
    for name, _ in VARIANTS:
        median = statistics.median(times[name])
        print(f"{name:36} {median:9.3f} {min(times[name]):8.3f} {median / baseline:7.1f}")


if __name__ == "__main__":
    main()

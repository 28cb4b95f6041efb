"""Cost of `import zuvo_privacy.pii_detector` with the model libraries installed, against the
same import with them absent: in the second variant a meta-path finder in the child (the one the
export tests use) refuses them as an interpreter without them would. Each figure comes from one
fresh interpreter; every round takes both variants back to back, so machine load falls on both
alike, and gives its own ratio.

    .venv/bin/python bench/bench_import.py [--rounds N]

Prints, per round, the wall time, the CPU time and the peak resident size of the import in each
variant and their ratios (installed / blocked), then the median of each over the rounds.
"""

from __future__ import annotations

import argparse
import json
import os
import statistics
import subprocess
import sys

# The finder the export tests use, shared with them.
HELPERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "python")

# Every library that a model recognizer or the language pipeline could bring in.
BLOCKED = ["torch", "transformers", "optimum", "onnxruntime", "openvino", "flair", "sklearn",
           "spacy"]

CHILD = """
import json, resource, sys, time
sys.path.insert(0, sys.argv[2])
from import_blocker import block
block(json.loads(sys.argv[1]))
wall, cpu = time.perf_counter(), time.process_time()
import zuvo_privacy.pii_detector
wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
print(json.dumps([wall, cpu, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024]))
"""

VARIANTS = [("installed", []), ("blocked", BLOCKED)]
MEASURES = ["wall s", "cpu s", "peak MiB"]


def once(blocked: list[str]) -> list[float]:
    done = subprocess.run([sys.executable, "-c", CHILD, json.dumps(blocked), HELPERS],
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout.strip().splitlines()[-1])


def row(label: str, installed: list[float], blocked: list[float]) -> str:
    cells = []
    for i in range(len(MEASURES)):
        cells += [f"{installed[i]:9.3f}", f"{blocked[i]:9.3f}", f"{installed[i] / blocked[i]:6.2f}"]
    return f"{label:>7} " + " ".join(cells)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    header = " ".join(f"{m + ' inst':>9} {m + ' blk':>9} {'ratio':>6}" for m in MEASURES)
    print(f"{'round':>7} {header}")
    rounds = []
    for n in range(args.rounds):
        figures = {name: once(blocked) for name, blocked in VARIANTS}
        rounds.append(figures)
        print(row(str(n + 1), figures["installed"], figures["blocked"]), flush=True)
    medians = {name: [statistics.median(r[name][i] for r in rounds) for i in range(len(MEASURES))]
               for name, _ in VARIANTS}
    ratios = [statistics.median(r["installed"][i] / r["blocked"][i] for r in rounds)
              for i in range(len(MEASURES))]
    print(row("median", medians["installed"], medians["blocked"]))
    print("median ratio per round (installed / blocked): "
          + ", ".join(f"{m} {r:.2f}" for m, r in zip(MEASURES, ratios)))


if __name__ == "__main__":
    main()

"""Time and peak memory of one `TextAnalyzer.analyze` call on large texts.

Each size runs in a fresh interpreter, so the peak belongs to that call alone:
the child reports its peak resident size before and after analysing one
generated Indonesian (or English) text, and the time of the call.

    .venv/bin/python bench/bench_memory.py [--sizes-mb 1 10 50] [--language id]

With `--deny-words N`, the call is instead one pattern recognizer holding a
deny list of N generated words, so that the cost of large lists shows:

    .venv/bin/python bench/bench_memory.py --sizes-mb 0.1 1 --deny-words 100000
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import subprocess
import sys

CHILD = r"""
import json, resource, sys, time
sys.path.insert(0, sys.argv[1])
from corpus import make_texts
from zuvo_privacy.pii_detector import TextAnalyzer
size, language, deny_words = int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
if deny_words:
    from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer
    # Words drawn from the corpus's own letters, a few of them in the text.
    words = [f"kata{i:x}" for i in range(deny_words)] + ["Jakarta", "Budi"]
    recognizer = PatternRecognizer(supported_entity="DENIED", deny_list=words)
    run = lambda t: recognizer.analyze(t, None)
else:
    analyzer = TextAnalyzer()
    run = lambda t: analyzer.analyze(t, language=language)
run("warm up 0812-3456-7890 Jakarta")
piece = make_texts(1, 100_000, language)[0]
text = (piece * (size // len(piece) + 1))[:size]
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
t0 = time.perf_counter()
found = len(run(text))
seconds = time.perf_counter() - t0
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(json.dumps({"seconds": seconds, "before_kib": before, "after_kib": after, "found": found}))
"""


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes-mb", type=float, nargs="+", default=[1, 10, 50])
    parser.add_argument("--language", default="id")
    parser.add_argument("--deny-words", type=int, default=0)
    args = parser.parse_args()
    here = str(pathlib.Path(__file__).resolve().parent)
    print(f"{'size':>8} {'seconds':>9} {'s/MB':>7} {'peak +MiB':>10} {'bytes/char':>11} {'found':>8}")
    for mb in args.sizes_mb:
        size = int(mb * 1_000_000)
        out = subprocess.run([sys.executable, "-c", CHILD, here, str(size), args.language,
                              str(args.deny_words)],
                             capture_output=True, text=True, check=True, env=dict(os.environ))
        r = json.loads(out.stdout.strip().splitlines()[-1])
        extra = (r["after_kib"] - r["before_kib"]) * 1024
        print(f"{mb:>6g}MB {r['seconds']:>9.2f} {r['seconds'] / mb:>7.2f} {extra / 2**20:>10.1f}"
              f" {extra / size:>11.1f} {r['found']:>8}")


if __name__ == "__main__":
    main()

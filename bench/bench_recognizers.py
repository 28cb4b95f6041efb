"""Throughput of the 13 recognizers through the public Python API, against the
same patterns run by Python's `re`, on the generated corpus, in one run.

    /work/main/.venv/bin/python bench/bench_recognizers.py [--reps N] [--size CHARS]

MB/s is UTF-8 megabytes (10**6 bytes) of the corpus per second; each figure is
the best of N repetitions.
"""

from __future__ import annotations

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from timing import best_of  # noqa: E402
from corpus import make_corpus  # noqa: E402

import zuvo_privacy.pii_detector.recognizer as recognizer_module  # noqa: E402
from zuvo_privacy.pii_detector.utils.url_detection import URL_PATTERN  # noqa: E402

FLAGS = re.DOTALL | re.MULTILINE | re.IGNORECASE


def deny_list_expression(words: list[str]) -> str:
    # The same literal-word alternation the engine builds for a deny list.
    words = sorted((w for w in words if w), key=len, reverse=True)
    return r"(?<!\w)(?:" + "|".join(re.escape(w) for w in words) + r")(?!\w)"


def re_jobs(recognizers) -> list[tuple[str, str, object]]:
    """Returns (recognizer name, label, callable) for every expression re runs."""
    jobs = []
    for name, r in recognizers:
        for i, p in enumerate(r.patterns):
            regex = p.regex
            jobs.append((name, f"{p.name} #{i}",
                         lambda text, rx=regex: [m.span() for m in re.finditer(rx, text, FLAGS)]))
        if r.deny_list:
            regex = deny_list_expression(list(r.deny_list))
            jobs.append((name, "deny_list",
                         lambda text, rx=regex: [m.span() for m in re.finditer(rx, text, FLAGS)]))
    jobs.append(("(URL spans, once)", "URL_PATTERN",
                 lambda text: [m.span() for m in URL_PATTERN.finditer(text)]))
    return jobs


def mbps(nbytes: int, seconds: float) -> float:
    return nbytes / 1e6 / seconds if seconds > 0 else float("inf")


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--size", type=int, default=1_000_000)
    parser.add_argument("--patterns", action="store_true", help="also print re time per pattern")
    args = parser.parse_args()

    text = make_corpus(args.size)
    nbytes = len(text.encode("utf-8"))
    # The thirteen regular-expression recognizers; the package exports others too.
    pattern_base = recognizer_module.KTPRecognizer.__mro__[1]
    recognizers = [(n, getattr(recognizer_module, n)(supported_language="id"))
                   for n in recognizer_module.__all__
                   if issubclass(getattr(recognizer_module, n), pattern_base)]
    jobs = re_jobs(recognizers)

    # Warm up: compile every pattern in both engines outside the timings.
    for _, r in recognizers:
        r.analyze(text[:1000], None)
    for _, _, job in jobs:
        job(text[:1000])

    def run_ours():
        return sum(len(r.analyze(text, None)) for _, r in recognizers)

    def run_re():
        return sum(len(job(text)) for _, _, job in jobs)

    ours_total, ours_count = best_of(args.reps, run_ours)
    re_total, re_count = best_of(args.reps, run_re)

    rows = []
    re_by_pattern = []
    for name, r in recognizers:
        t_ours, n_ours = best_of(args.reps, lambda r=r: len(r.analyze(text, None)))
        t_re, n_re = 0.0, 0
        for jn, label, job in jobs:
            if jn != name:
                continue
            t, spans = best_of(args.reps, lambda job=job: job(text))
            re_by_pattern.append((jn, label, t, len(spans)))
            t_re += t
            n_re += len(spans)
        rows.append((name, t_ours, n_ours, t_re, n_re))
    url_name, url_label, url_job = jobs[-1]
    t_url, url_spans = best_of(args.reps, lambda: url_job(text))
    re_by_pattern.append((url_name, url_label, t_url, len(url_spans)))
    rows.append((url_name, None, None, t_url, len(url_spans)))

    print(f"corpus: {len(text):,} characters, {nbytes:,} UTF-8 bytes; best of {args.reps} runs;"
          f" MB/s = 10**6 UTF-8 bytes per second")
    print()
    header = f"{'recognizer':<34} {'ours ms':>9} {'ours MB/s':>10} {'findings':>9}" \
             f" {'re ms':>9} {'re MB/s':>9} {'matches':>9} {'ours/re':>8}"
    print(header)
    print("-" * len(header))
    for name, t_ours, n_ours, t_re, n_re in rows:
        if t_ours is None:
            print(f"{name:<34} {'':>9} {'':>10} {'':>9} {t_re * 1e3:>9.2f}"
                  f" {mbps(nbytes, t_re):>9.1f} {n_re:>9,} {'':>8}")
            continue
        print(f"{name:<34} {t_ours * 1e3:>9.2f} {mbps(nbytes, t_ours):>10.1f} {n_ours:>9,}"
              f" {t_re * 1e3:>9.2f} {mbps(nbytes, t_re):>9.1f} {n_re:>9,} {t_re / t_ours:>7.2f}x")
    print("-" * len(header))
    print(f"{'all 13, one pass each':<34} {ours_total * 1e3:>9.2f} {mbps(nbytes, ours_total):>10.2f}"
          f" {ours_count:>9,} {re_total * 1e3:>9.2f} {mbps(nbytes, re_total):>9.2f} {re_count:>9,}"
          f" {re_total / ours_total:>7.2f}x")
    print()
    print(f"ours: {mbps(nbytes, ours_total):.2f} MB/s   Python re: {mbps(nbytes, re_total):.2f} MB/s"
          f"   ratio ours/re: {re_total / ours_total:.2f}x  (throughput; >1 means ours is faster)")
    print("ours counts findings after validation and URL filtering; re counts raw matches.")

    if args.patterns:
        print()
        print(f"{'re, per expression':<34} {'pattern':<26} {'ms':>9} {'MB/s':>9} {'matches':>9}")
        for jn, label, t, n in re_by_pattern:
            print(f"{jn:<34} {label[:26]:<26} {t * 1e3:>9.2f} {mbps(nbytes, t):>9.1f} {n:>9,}")


if __name__ == "__main__":
    main()

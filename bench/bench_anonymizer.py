"""The cost of `TextAnonymizer.anonymize` on top of the analysis it runs, and
its throughput as the mapping grows, on the analyzer benchmark's corpus (2 KB
Indonesian and English texts).

    .venv/bin/python bench/bench_anonymizer.py [--reps N] [--texts N]

First table: per text, `TextAnalyzer.analyze`, `anonymize` with the system's
own analyzer (findings stay in C++) and `anonymize` through an analyzer of
the contract that only delegates (the general path through Python) are timed
in turn, N times, in one process; each is the minimum CPU time of the thread
per text, summed over the texts, and "on top" is anonymize over analyze.
These anonymizers have seen the text before (its values are recorded); "new
values" times the own path on an anonymizer of its own per run, which meets
each text, and so records its values, once.

Second table: `anonymize` followed by `deanonymize`, with placeholders and
with the default fake values, after 10, 1,000 and 100,000 pairs already
recorded in the mapping. The rebuild and the restoration are one pass over
the text each, so their cost should not grow with the pairs. Each figure is
the best of N repetitions (time.perf_counter) on a fresh anonymizer filled
through `DeanonymizerMapping.update`; "restore" times `deanonymize` alone.
"""

from __future__ import annotations

import argparse
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from timing import best_of  # noqa: E402
from corpus import make_texts  # noqa: E402

from zuvo_privacy.pii_detector.analyzer import BaseTextAnalyzer  # noqa: E402
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer  # noqa: E402
from zuvo_privacy.pii_detector.text_anonymizer import TextAnonymizer  # noqa: E402

RECORDED = [10, 1_000, 100_000]


def filled(analyzer, fake: bool, pairs: int) -> TextAnonymizer:
    t = TextAnonymizer(analyzer, add_default_faker_operators=fake)
    types = ["PERSON", "ID_KTP", "EMAIL_ADDRESS", "ORGANIZATION", "BANK_ACCOUNT"]
    batch: dict[str, dict[str, str]] = {k: {} for k in types}
    for i in range(pairs):
        kind = types[i % len(types)]
        key = f"<{kind}_{i}>" if not fake else f"Pengganti{i:06d} Nilai"
        batch[kind][key] = f"Asli{i:06d} Orang{i % 997}"
    t._deanonymizer_mapping.update(batch)
    return t


class Delegate(BaseTextAnalyzer):
    """An analyzer of the contract that is not the system's own."""

    def __init__(self, inner):
        self.inner = inner

    def analyze(self, text, **kwargs):
        return self.inner.analyze(text=text, **kwargs)


def cpu_seconds(fn) -> float:
    t0 = time.thread_time()
    fn()
    return time.thread_time() - t0


def cost_over_analysis(analyzer, corpora: dict[str, list[str]], reps: int) -> None:
    print(f"anonymize on top of analyze: minimum CPU time per text, {reps} interleaved runs")
    print(f"{'language':<9}{'operators':<13}{'analyze us':>11}{'anonymize us':>13}{'on top':>8}"
          f"{'general us':>11}{'on top':>8}{'new values us':>14}{'on top':>8}")
    for language, texts in corpora.items():
        for fake in (False, True):
            own = TextAnonymizer(analyzer, add_default_faker_operators=fake)
            general = TextAnonymizer(Delegate(analyzer), add_default_faker_operators=fake)
            fresh = [TextAnonymizer(analyzer, add_default_faker_operators=fake)
                     for _ in range(reps)]
            totals = [0.0, 0.0, 0.0, 0.0]
            for text in texts:
                steps = [lambda: analyzer.analyze(text, language=language),
                         lambda: own.anonymize(text, language=language),
                         lambda: general.anonymize(text, language=language)]
                best = [float("inf")] * 4
                for rep in range(reps):
                    for i, step in enumerate(steps):
                        best[i] = min(best[i], cpu_seconds(step))
                    best[3] = min(best[3], cpu_seconds(
                        lambda: fresh[rep].anonymize(text, language=language)))
                for i in range(4):
                    totals[i] += best[i]
            a, o, g, f = (x / len(texts) * 1e6 for x in totals)
            label = "fake values" if fake else "placeholders"
            print(f"{language:<9}{label:<13}{a:>11.0f}{o:>13.0f}{o / a - 1:>8.1%}"
                  f"{g:>11.0f}{g / a - 1:>8.1%}{f:>14.0f}{f / a - 1:>8.1%}")
    print()


def run(t: TextAnonymizer, texts: list[str]) -> list[str]:
    outs = []
    for text in texts:
        out = t.anonymize(text, language="id")
        outs.append(out)
        t.deanonymize(out)
    return outs


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--texts", type=int, default=40)
    parser.add_argument("--overhead-reps", type=int, default=7)
    args = parser.parse_args()
    corpora = {lang: make_texts(args.texts // 2, 2_000, lang) for lang in ("id", "en")}
    texts = corpora["id"] + corpora["en"]
    analyzer = TextAnalyzer()
    for lang, batch in corpora.items():  # warm-up: the first analysis builds the pipelines
        analyzer.analyze(batch[0], language=lang)
    cost_over_analysis(analyzer, corpora, args.overhead_reps)
    print(f"{len(texts)} texts of ~2 KB; texts per second (best of {args.reps})")
    print(f"{'operators':<13}{'recorded':>10}{'first pass':>12}{'repeat':>10}{'restore':>10}{'pairs after':>13}")
    for fake in (False, True):
        base = None
        for pairs in RECORDED:
            first = float("inf")
            for _ in range(args.reps):
                t = filled(analyzer, fake, pairs)
                t0 = time.perf_counter()
                outs = run(t, texts)
                first = min(first, time.perf_counter() - t0)
            repeat, _ = best_of(args.reps, lambda: run(t, texts))
            restore, _ = best_of(args.reps, lambda: [t.deanonymize(o) for o in outs])
            total = sum(len(v) for v in t.deanonymizer_mapping.values())
            row = (len(texts) / first, len(texts) / repeat, len(texts) / restore)
            base = base or row
            label = "fake values" if fake else "placeholders"
            print(f"{label:<13}{pairs:>10,}{row[0]:>12.0f}{row[1]:>10.0f}{row[2]:>10.0f}{total:>13,}"
                  f"   (x{base[0] / row[0]:.2f}, x{base[1] / row[1]:.2f}, x{base[2] / row[2]:.2f} the cost at 10)")


if __name__ == "__main__":
    main()

"""Throughput of `TextAnonymizer.anonymize` followed by `deanonymize` on the
analyzer benchmark's corpus (2 KB Indonesian and English texts), with
placeholders and with the default fake values, after 10, 1,000 and 100,000
pairs already recorded in the mapping. The rebuild and the restoration are
one pass over the text each, so their cost should not grow with the pairs.

    /work/main/.venv/bin/python bench/bench_anonymizer.py [--reps N] [--texts N]

Each figure is the best of N repetitions (time.perf_counter) on a fresh
anonymizer filled through `DeanonymizerMapping.update`; "restore" times
`deanonymize` alone, the pure mapping pass.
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
    args = parser.parse_args()
    texts = make_texts(args.texts // 2, 2_000, "id") + make_texts(args.texts // 2, 2_000, "en")
    analyzer = TextAnalyzer()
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

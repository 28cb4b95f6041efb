"""Throughput of `TextAnalyzer.analyze` on generated Indonesian and English
texts of 200 characters, 2 KB and 100 KB, against the same corpus run through
Python's `re` with every pattern of the recognizers the analyzer runs for that
language, in one run; plus the per-KB cost by text size and four threads
sharing one analyzer against one thread.

    /work/main/.venv/bin/python bench/bench_analyzer.py [--reps N] [--breakdown]

MB/s is UTF-8 megabytes (10**6 bytes) per second, a KB is 1000 UTF-8 bytes;
each figure is the best of N repetitions (time.perf_counter).
"""

from __future__ import annotations

import argparse
import os
import re
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from timing import best_of  # noqa: E402
from corpus import make_texts  # noqa: E402

from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer  # noqa: E402

FLAGS = re.DOTALL | re.MULTILINE | re.IGNORECASE
# (label, characters per text, number of texts): roughly 50-200 KB a set, so
# one repetition of everything stays a few seconds.
SIZES = [("200 ch", 200, 300), ("2 KB", 2_000, 60), ("100 KB", 100_000, 2)]
LANGUAGES = ["id", "en"]
THREADS = 4


def utf8_bytes(texts: list[str]) -> int:
    return sum(len(t.encode("utf-8")) for t in texts)


def recognizers_for(analyzer, language: str):
    return [r for r in analyzer._registry.recognizers if r.supported_language == language]


def compiled_patterns(analyzer, language: str) -> list[re.Pattern]:
    # The analyzer runs only the recognizers of the requested language; the
    # "en" and "id" copies carry the same patterns, so re runs one copy.
    out = []
    for r in recognizers_for(analyzer, language):
        for p in getattr(r, "patterns", None) or []:
            out.append(re.compile(p.regex, FLAGS))
    return out


def run_ours(analyzer, texts: list[str], language: str) -> int:
    return sum(len(analyzer.analyze(t, language=language)) for t in texts)


def run_re(patterns: list[re.Pattern], texts: list[str]) -> int:
    n = 0
    for t in texts:
        for rx in patterns:
            for _ in rx.finditer(t):
                n += 1
    return n


def run_threads(analyzer, texts: list[str], language: str, threads: int) -> tuple[float, list[int]]:
    """Each of `threads` threads analyzes all `texts`; returns the wall time
    from a common start to the last thread's end, and each thread's count."""
    barrier = threading.Barrier(threads + 1)
    counts = [0] * threads
    errors: list[BaseException] = []

    def work(i: int) -> None:
        barrier.wait()
        try:
            counts[i] = run_ours(analyzer, texts, language)
        except BaseException as e:  # reported by the main thread
            errors.append(e)

    workers = [threading.Thread(target=work, args=(i,)) for i in range(threads)]
    for w in workers:
        w.start()
    barrier.wait()
    t0 = time.perf_counter()
    for w in workers:
        w.join()
    elapsed = time.perf_counter() - t0
    if errors:
        raise errors[0]
    return elapsed, counts


def stage_times(analyzer, texts: list[str], language: str, reps: int) -> dict[str, float]:
    """Times the stages of an analysis separately through the Python API: the
    whole analysis, the language pipeline, each recognizer Python can call,
    the context enhancer on their results. Stages timed apart each pay their
    own crossing of the Python boundary, so they need not add up exactly."""
    engine = analyzer.analyzer
    nlp, enhancer = engine.nlp_engine, engine.context_aware_enhancer
    out: dict[str, float] = {}
    out["analyze, whole"], _ = best_of(reps, lambda: run_ours(analyzer, texts, language))
    out["language pipeline"], artifacts = best_of(
        reps, lambda: [nlp.process_text(t, language) for t in texts])
    raw: list[list] = [[] for _ in texts]
    called = []
    skipped = 0
    for r in recognizers_for(analyzer, language):
        try:
            r.analyze(texts[0], r.supported_entities, artifacts[0])
        except TypeError:  # a core recognizer with no Python-side analyze
            skipped += 1
            continue
        called.append(r)
        name = r.name if f"recognizer {r.name}" not in out else f"{r.name} ({type(r).__name__} #2)"
        out[f"recognizer {name}"], found = best_of(
            reps, lambda r=r: [r.analyze(t, r.supported_entities, a) for t, a in zip(texts, artifacts)])
        for i, f in enumerate(found):
            raw[i].extend(f)
    out["context enhancer"], _ = best_of(
        reps, lambda: [enhancer.enhance_using_context(t, res, a, called)
                       for t, res, a in zip(texts, raw, artifacts)])
    parts = sum(v for k, v in out.items() if k != "analyze, whole")
    out[f"rest: {skipped} core-only recognizers, merge, results"] = out["analyze, whole"] - parts
    return out


def print_breakdown(analyzer, corpora, language: str, reps: int) -> None:
    small, large = corpora[(language, "2 KB")], corpora[(language, "100 KB")]
    kb_small, kb_large = utf8_bytes(small) / 1e3, utf8_bytes(large) / 1e3
    a = stage_times(analyzer, small, language, reps)
    b = stage_times(analyzer, large, language, reps)
    print(f"where the time goes, {language}: {len(small)} texts of 2 KB and {len(large)} of 100 KB,"
          f" us per KB (best of {reps})")
    header = (f"{'stage':<52} {'2 KB':>7} {'share':>6} {'100 KB':>7} {'share':>6}"
              f" {'growth':>7}")
    print(header)
    whole = "analyze, whole"
    # Recognizers under 2% of the 2 KB time are summed into one line.
    minor = [k for k in a if k.startswith("recognizer ") and a[k] < 0.02 * a[whole]]
    shown = [(k, a[k], b[k]) for k in a if k not in minor]
    minor_line = (f"{len(minor)} other recognizers, each < 2%",
                  sum(a[k] for k in minor), sum(b[k] for k in minor))
    shown.insert(len(shown) - 1, minor_line)
    for key, ta, tb in shown:
        ua, ub = ta / kb_small * 1e6, tb / kb_large * 1e6
        growth = f"{ub / ua:>6.2f}x" if ua > 0 and ub > 0 else f"{'-':>7}"
        print(f"{key[:52]:<52} {ua:>7,.0f} {ta / a[whole]:>6.0%} {ub:>7,.0f} {tb / b[whole]:>6.0%}"
              f" {growth}")


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--breakdown", action="store_true",
                        help="also time the pipeline, each recognizer and the enhancer apart")
    args = parser.parse_args()
    started = time.perf_counter()

    analyzer = TextAnalyzer()
    corpora = {(lang, label): make_texts(count, size, lang)
               for lang in LANGUAGES for label, size, count in SIZES}
    patterns = {lang: compiled_patterns(analyzer, lang) for lang in LANGUAGES}

    # Warm up both engines (lazy loading, pattern compilation) outside the timings.
    for lang in LANGUAGES:
        analyzer.analyze(corpora[(lang, "2 KB")][0], language=lang)
        run_re(patterns[lang], corpora[(lang, "2 KB")][:1])

    rows = []
    for lang in LANGUAGES:
        for label, _, _ in SIZES:
            texts = corpora[(lang, label)]
            t_ours, n_ours = best_of(args.reps, lambda: run_ours(analyzer, texts, lang))
            t_re, n_re = best_of(args.reps, lambda: run_re(patterns[lang], texts))
            rows.append((lang, label, texts, t_ours, n_ours, t_re, n_re))

    # Threads: 2 KB Indonesian texts, default language.
    texts_2k = corpora[("id", "2 KB")]
    t_one, n_one = best_of(args.reps, lambda: run_ours(analyzer, texts_2k, "id"))
    # The wall time from the common start, so thread creation is not counted.
    inner = [run_threads(analyzer, texts_2k, "id", THREADS) for _ in range(args.reps)]
    t_many = min(t for t, _ in inner)
    counts = inner[-1][1]

    print(f"zuvo_privacy TextAnalyzer.analyze vs Python re; best of {args.reps};"
          f" MB/s = 10**6 UTF-8 bytes/s; KB = 1000 UTF-8 bytes")
    print(f"re: every pattern of the analyzed language's recognizers"
          f" ({len(patterns['id'])} expressions for id, {len(patterns['en'])} for en),"
          f" DOTALL|MULTILINE|IGNORECASE, finditer per text")
    print("texts of at most 200, 2,000 and 100,000 characters, each ending at a sentence")
    print()
    header = (f"{'lang':<4} {'size':>6} {'texts':>5} {'KB':>6} {'ms':>8} {'texts/s':>8}"
              f" {'MB/s':>6} {'us/text':>8} {'us/KB':>7} {'found':>6}"
              f" {'re ms':>7} {'re MB/s':>7} {'ours/re':>8}")
    print(header)
    print("-" * len(header))
    for lang, label, texts, t_ours, n_ours, t_re, n_re in rows:
        nbytes = utf8_bytes(texts)
        print(f"{lang:<4} {label:>6} {len(texts):>5} {nbytes / 1e3:>6.0f} {t_ours * 1e3:>8.1f}"
              f" {len(texts) / t_ours:>8.1f} {nbytes / 1e6 / t_ours:>6.3f}"
              f" {t_ours / len(texts) * 1e6:>8.0f} {t_ours / nbytes * 1e9:>7.0f} {n_ours:>6,}"
              f" {t_re * 1e3:>7.1f} {nbytes / 1e6 / t_re:>7.2f} {t_re / t_ours:>7.3f}x")
    print("-" * len(header))
    print("ours/re is throughput ours / throughput re (>1: ours faster). re only matches;"
          " ours also runs the language pipeline, validation, phone numbers, context and results.")
    print()

    print("cost per KB by text size (us/KB; flat means linear in the text size)")
    for lang in LANGUAGES:
        per_kb = {label: t / utf8_bytes(texts) * 1e9
                  for l2, label, texts, t, _, _, _ in rows if l2 == lang}
        base = per_kb["2 KB"]
        print(f"  {lang}: " + "   ".join(f"{label} {v:,.0f} ({v / base:.2f}x)"
                                         for label, v in per_kb.items()) + "   (x: of 2 KB)")
    for lang in LANGUAGES:
        t, n = next((t, len(texts)) for l2, label, texts, t, _, _, _ in rows
                    if l2 == lang and label == "2 KB")
        print(f"  {lang}: {t / n * 1e6:,.0f} us per 2 KB text")
    print()

    n = len(texts_2k)
    one = n / t_one
    many = THREADS * n / t_many
    print(f"threads: one analyzer, 2 KB id texts; os.cpu_count() = {os.cpu_count()},"
          f" usable CPUs = {len(os.sched_getaffinity(0))}")
    print(f"  1 thread : {one:8.1f} texts/s")
    print(f"  {THREADS} threads: {many:8.1f} texts/s   ratio {many / one:.2f}x"
          f"   (findings per thread {sorted(set(counts))}, one thread {n_one})")

    if args.breakdown:
        for lang in LANGUAGES:
            print()
            print_breakdown(analyzer, corpora, lang, args.reps)

    print()
    print(f"whole run: {time.perf_counter() - started:.1f} s")


if __name__ == "__main__":
    main()

"""`TextAnalyzer.analyze` against Python's `re` running the same patterns, per
text, interleaved in one process: each repetition runs ours on a text and then
`re` on the same text, and each side keeps its minimum CPU time per text
(time.thread_time of the calling thread, which is where our analysis runs).
Indonesian and English texts of 1 KB, 2 KB, 10 KB, 100 KB, 1 MB and 10 MB.

Also: where the time goes by stage (2 KB and 100 KB), four threads sharing one
analyzer against one thread next to four processes running a plain arithmetic
loop (what the machine allows), peak memory while analysing 10 MB of
Indonesian text, and the cost of the first call in a fresh process.

    .venv/bin/python bench/bench_analyzer.py [--reps N] [--sizes 1KB,2KB,...]
        [--languages id,en] [--no-breakdown] [--no-threads] [--no-memory]

A KB is 1000 UTF-8 bytes, a MB 10**6. The machine is shared: read the ratios,
which interleaving keeps steady, rather than the absolute times.
"""

from __future__ import annotations

import argparse
import json
import multiprocessing
import os
import re
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from corpus import make_texts  # noqa: E402
from timing import best_of  # noqa: E402

FLAGS = re.DOTALL | re.MULTILINE | re.IGNORECASE
# label -> (characters per text, texts); about 40-100 KB a set up to 10 KB.
SIZES = {
    "1KB": (1_000, 60),
    "2KB": (2_000, 40),
    "10KB": (10_000, 10),
    "100KB": (100_000, 3),
    "1MB": (1_000_000, 1),
    "10MB": (10_000_000, 1),
}
# The largest texts run fewer repetitions so the whole run stays minutes.
REPS_CAP = {"1MB": 2, "10MB": 1}
THREADS = 4


def utf8_bytes(texts: list[str]) -> int:
    return sum(len(t.encode("utf-8")) for t in texts)


def recognizers_for(analyzer, language: str):
    return [r for r in analyzer._registry.recognizers if r.supported_language == language]


def compiled_patterns(analyzer, language: str) -> list[re.Pattern]:
    out = []
    for r in recognizers_for(analyzer, language):
        for p in getattr(r, "patterns", None) or []:
            out.append(re.compile(p.regex, FLAGS))
    return out


def re_count(patterns: list[re.Pattern], text: str) -> int:
    return sum(1 for rx in patterns for _ in rx.finditer(text))


def cpu(fn):
    """Returns (CPU seconds of this thread, result) of one call."""
    t0 = time.thread_time()
    result = fn()
    return time.thread_time() - t0, result


def interleaved(analyzer, patterns, texts: list[str], language: str, reps: int):
    """Sum over texts of the minimum CPU time per text, ours and re."""
    ours = [float("inf")] * len(texts)
    theirs = [float("inf")] * len(texts)
    found = 0
    for _ in range(reps):
        for i, text in enumerate(texts):
            t, res = cpu(lambda: analyzer.analyze(text, language=language))
            ours[i] = min(ours[i], t)
            found = len(res) if i == 0 else found
            t, _ = cpu(lambda: re_count(patterns, text))
            theirs[i] = min(theirs[i], t)
    return sum(ours), sum(theirs)


# --- stages -------------------------------------------------------------------


def stage_times(analyzer, texts: list[str], language: str, reps: int) -> dict[str, float]:
    """The stages of an analysis timed apart through the Python API: the whole
    analysis, the language pipeline, each recognizer Python can call and the
    context enhancer on their results. Each pays its own boundary crossing, so
    they need not add up exactly."""
    engine = analyzer.analyzer
    nlp, enhancer = engine.nlp_engine, engine.context_aware_enhancer
    out: dict[str, float] = {}
    out["analyze, whole"], _ = best_of(
        reps, lambda: [analyzer.analyze(t, language=language) for t in texts])
    out["language pipeline"], artifacts = best_of(
        reps, lambda: [nlp.process_text(t, language) for t in texts])
    raw: list[list] = [[] for _ in texts]
    called = []
    for r in recognizers_for(analyzer, language):
        try:
            r.analyze(texts[0], r.supported_entities, artifacts[0])
        except TypeError:  # no Python-side analyze
            continue
        called.append(r)
        key = f"recognizer {r.name}"
        if key in out:
            key += " #2"
        out[key], found = best_of(
            reps, lambda r=r: [r.analyze(t, r.supported_entities, a)
                               for t, a in zip(texts, artifacts)])
        for i, f in enumerate(found):
            raw[i].extend(f)
    out["context enhancer"], _ = best_of(
        reps, lambda: [enhancer.enhance_using_context(t, res, a, called)
                       for t, res, a in zip(texts, raw, artifacts)])
    parts = sum(v for k, v in out.items() if k != "analyze, whole")
    out["rest: merging, threshold, results"] = out["analyze, whole"] - parts
    return out


def print_breakdown(analyzer, language: str, reps: int) -> None:
    small = make_texts(SIZES["2KB"][1], SIZES["2KB"][0], language)
    large = make_texts(SIZES["100KB"][1], SIZES["100KB"][0], language)
    kb_small, kb_large = utf8_bytes(small) / 1e3, utf8_bytes(large) / 1e3
    a = stage_times(analyzer, small, language, reps)
    b = stage_times(analyzer, large, language, reps)
    whole = "analyze, whole"
    print(f"where the time goes, {language}, us per KB (best of {reps}, wall time)")
    print(f"  {'stage':<50} {'2 KB':>7} {'share':>6} {'100 KB':>7} {'share':>6}")
    minor = [k for k in a if k.startswith("recognizer ") and a[k] < 0.02 * a[whole]]
    rows = [(k, a[k], b[k]) for k in a if k not in minor]
    rows.insert(len(rows) - 1, (f"{len(minor)} other recognizers, each < 2%",
                                sum(a[k] for k in minor), sum(b[k] for k in minor)))
    for key, ta, tb in rows:
        print(f"  {key[:50]:<50} {ta / kb_small * 1e6:>7,.0f} {ta / a[whole]:>6.0%}"
              f" {tb / kb_large * 1e6:>7,.0f} {tb / b[whole]:>6.0%}")


# --- threads ------------------------------------------------------------------


def arithmetic(n: int) -> int:
    x = 0
    for i in range(n):
        x = (x * 31 + i) % 1_000_003
    return x


def process_scaling(workers: int, n: int = 3_000_000) -> float:
    """Throughput of `workers` processes running the arithmetic loop, against
    one: what the machine gives to CPU-bound work right now."""
    with multiprocessing.get_context("spawn").Pool(workers) as pool:
        pool.map(arithmetic, [1000] * workers)  # start the workers
        t0 = time.perf_counter()
        pool.map(arithmetic, [n])
        one = time.perf_counter() - t0
        t0 = time.perf_counter()
        pool.map(arithmetic, [n] * workers)
        many = time.perf_counter() - t0
    return workers * one / many


def thread_scaling(analyzer, texts: list[str], language: str, threads: int) -> float:
    def run() -> None:
        for t in texts:
            analyzer.analyze(t, language=language)

    t0 = time.perf_counter()
    run()
    one = time.perf_counter() - t0
    barrier = threading.Barrier(threads + 1)

    def work() -> None:
        barrier.wait()
        run()

    workers = [threading.Thread(target=work) for _ in range(threads)]
    for w in workers:
        w.start()
    barrier.wait()
    t0 = time.perf_counter()
    for w in workers:
        w.join()
    many = time.perf_counter() - t0
    return threads * one / many


# --- fresh processes ----------------------------------------------------------


def status_kb(field: str) -> int:
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def child_memory(chars: int) -> dict:
    from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer

    text = make_texts(1, chars, "id")[0]
    analyzer = TextAnalyzer()
    analyzer.analyze("halo", language="id")
    # Reset the high-water mark, so the peak is that of the analysis alone.
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    before = status_kb("VmRSS") * 1024
    results = analyzer.analyze(text, language="id")
    after = status_kb("VmHWM") * 1024
    return {"chars": len(text), "peak_growth": after - before, "found": len(results)}


def child_first_call() -> dict:
    t0 = time.perf_counter()
    from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer

    t1 = time.perf_counter()
    analyzer = TextAnalyzer()
    t2 = time.perf_counter()
    texts = make_texts(2, 2_000, "id")
    analyzer.analyze(texts[0], language="id")
    t3 = time.perf_counter()
    analyzer.analyze(texts[1], language="id")
    t4 = time.perf_counter()
    analyzer.analyze(make_texts(1, 2_000, "en")[0], language="en")
    t5 = time.perf_counter()
    return {"import": t1 - t0, "construct": t2 - t1, "first id": t3 - t2,
            "second id": t4 - t3, "first en": t5 - t4}


def in_fresh_process(*args: str) -> dict:
    out = subprocess.run([sys.executable, os.path.abspath(__file__), *args],
                         check=True, capture_output=True, text=True)
    return json.loads(out.stdout.strip().splitlines()[-1])


# --- main ---------------------------------------------------------------------


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--sizes", default=",".join(SIZES))
    parser.add_argument("--languages", default="id,en")
    parser.add_argument("--no-breakdown", action="store_true")
    parser.add_argument("--no-threads", action="store_true")
    parser.add_argument("--no-memory", action="store_true")
    parser.add_argument("--child", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child == "first-call":
        print(json.dumps(child_first_call()))
        return
    if args.child:
        print(json.dumps(child_memory(int(args.child))))
        return

    from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer

    started = time.perf_counter()
    analyzer = TextAnalyzer()
    languages = args.languages.split(",")
    sizes = args.sizes.split(",")
    patterns = {lang: compiled_patterns(analyzer, lang) for lang in languages}
    for lang in languages:  # warm-up outside the timings
        warm = make_texts(1, 2_000, lang)[0]
        analyzer.analyze(warm, language=lang)
        re_count(patterns[lang], warm)

    print(f"TextAnalyzer.analyze vs Python re ({', '.join(f'{len(p)} expressions for {lang}' for lang, p in patterns.items())},"
          f" DOTALL|MULTILINE|IGNORECASE, finditer), per text interleaved, minimum CPU time")
    header = (f"{'lang':<4} {'size':>6} {'texts':>5} {'ours ms':>9} {'ours MB/s':>9}"
              f" {'us/KB':>7} {'re ms':>9} {'ours/re':>8}")
    print(header)
    per_kb: dict[tuple[str, str], float] = {}
    for lang in languages:
        for label in sizes:
            chars, count = SIZES[label]
            texts = make_texts(count, chars, lang)
            reps = min(args.reps, REPS_CAP.get(label, args.reps))
            ours, theirs = interleaved(analyzer, patterns[lang], texts, lang, reps)
            nbytes = utf8_bytes(texts)
            per_kb[(lang, label)] = ours / nbytes * 1e9
            print(f"{lang:<4} {label:>6} {count:>5} {ours * 1e3:>9.1f} {nbytes / 1e6 / ours:>9.2f}"
                  f" {per_kb[(lang, label)]:>7.0f} {theirs * 1e3:>9.1f} {theirs / ours:>7.2f}x",
                  flush=True)
    print("ours/re > 1: ours faster. re only matches; ours also runs the language pipeline,"
          " validation, phone numbers, context and results.")
    for lang in languages:
        if (lang, "1MB") in per_kb and (lang, "10MB") in per_kb:
            print(f"  {lang}: cost per KB at 10 MB / at 1 MB ="
                  f" {per_kb[(lang, '10MB')] / per_kb[(lang, '1MB')]:.2f}x")
    print()

    if not args.no_breakdown:
        for lang in languages:
            print_breakdown(analyzer, lang, min(args.reps, 3))
            print()

    if not args.no_threads:
        texts = make_texts(SIZES["2KB"][1], SIZES["2KB"][0], "id")
        print(f"threads: {THREADS} threads sharing one analyzer vs 1 thread, 2 KB id texts;"
              f" usable CPUs {len(os.sched_getaffinity(0))}")
        for _ in range(2):
            print(f"  analyzer {thread_scaling(analyzer, texts, 'id', THREADS):.2f}x"
                  f"   arithmetic loop in {THREADS} processes {process_scaling(THREADS):.2f}x",
                  flush=True)
        print()

    if not args.no_memory:
        m = in_fresh_process("--child", str(SIZES["10MB"][0]))
        print(f"peak memory analysing {m['chars'] / 1e6:.0f} M characters of Indonesian text:"
              f" +{m['peak_growth'] / 1e6:,.0f} MB ({m['peak_growth'] / m['chars']:.0f} bytes per"
              f" character; {m['found']:,} findings)")
    f = in_fresh_process("--child", "first-call")
    print("first call in a fresh process: " + ", ".join(f"{k} {v * 1e3:,.0f} ms" for k, v in f.items()))
    print(f"whole run: {time.perf_counter() - started:.0f} s")


if __name__ == "__main__":
    main()

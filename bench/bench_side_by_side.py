"""`TextAnalyzer.analyze` side by side with the Python analysis library that
the engine stands in for, on the same English texts of 1 KB, 2 KB, 10 KB and
100 KB: texts per second for both and the ratio.

The library runs a blank English pipeline with a lookup lemmatizer, the same
thirteen pattern recognizers (expressions, scores, context words and deny
lists, taken from our own recognizers) and a lemma context enhancer with the
same increment and floor. It is timed as a black box, configured only through
its documented interfaces, in a virtual environment of its own under
bench/.cache/side_by_side/, which this script makes on its first run (PyPI is
the only source). Nothing else creates or uses that environment.

    .venv/bin/python bench/bench_side_by_side.py [--reps N] [--sizes 1KB,2KB,...]

Each repetition runs ours on a text, then the library (in its own process) on
the same text; each side keeps its minimum CPU time per text (time.thread_time
of the analysing thread). The machine is shared: read the ratios.
"""

from __future__ import annotations

import argparse
import json
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from corpus import make_texts  # noqa: E402

CACHE = os.path.join(os.path.dirname(os.path.abspath(__file__)), ".cache", "side_by_side")
VENV = os.path.join(CACHE, "venv")
PYTHON = os.path.join(VENV, "bin", "python")
# The library and the pipeline data it needs, pinned so that runs compare.
PACKAGES = ["presidio-analyzer==2.2.366", "spacy-lookups-data==1.0.5"]
# label -> (characters per text, texts)
SIZES = {
    "1KB": (1_000, 60),
    "2KB": (2_000, 40),
    "10KB": (10_000, 10),
    "100KB": (100_000, 3),
}
INCREMENT, FLOOR = 0.45, 0.46

# Runs inside the library's environment: builds the analyzer from the spec,
# answers "ready", then for each line "LABEL INDEX" analyses that text once
# and answers its CPU seconds.
WORKER = r'''
import json, os, sys, time
spec = json.load(open(sys.argv[1], encoding="utf-8"))
import spacy
from presidio_analyzer import AnalyzerEngine, Pattern, PatternRecognizer, RecognizerRegistry
from presidio_analyzer.context_aware_enhancers import LemmaContextAwareEnhancer
from presidio_analyzer.nlp_engine import NlpEngineProvider

model_dir = spec["model_dir"]
if not os.path.isdir(model_dir):
    nlp = spacy.blank("en")
    nlp.add_pipe("lemmatizer", config={"mode": "lookup"})
    nlp.initialize()
    nlp.to_disk(model_dir)
provider = NlpEngineProvider(nlp_configuration={
    "nlp_engine_name": "spacy",
    "models": [{"lang_code": "en", "model_name": model_dir}],
})
registry = RecognizerRegistry(supported_languages=["en"])
for r in spec["recognizers"]:
    registry.add_recognizer(PatternRecognizer(
        supported_entity=r["entity"],
        name=r["name"],
        patterns=[Pattern(p["name"], p["regex"], p["score"]) for p in r["patterns"]],
        deny_list=r["deny_list"] or None,
        context=r["context"],
        supported_language="en",
    ))
analyzer = AnalyzerEngine(
    registry=registry,
    nlp_engine=provider.create_engine(),
    supported_languages=["en"],
    context_aware_enhancer=LemmaContextAwareEnhancer(
        context_similarity_factor=spec["increment"],
        min_score_with_context_similarity=spec["floor"],
    ),
)
print("ready", flush=True)
for line in sys.stdin:
    label, index = line.split()
    text = spec["texts"][label][int(index)]
    t0 = time.thread_time()
    analyzer.analyze(text=text, language="en")
    print(time.thread_time() - t0, flush=True)
'''


def ensure_environment() -> None:
    """Makes the library's environment once."""
    if os.path.exists(os.path.join(VENV, ".complete")):
        return
    os.makedirs(CACHE, exist_ok=True)
    print(f"side by side: making {os.path.relpath(VENV)} (once)", file=sys.stderr)
    subprocess.run([sys.executable, "-m", "venv", "--clear", VENV], check=True)
    subprocess.run([PYTHON, "-m", "pip", "install", "-q", *PACKAGES], check=True)
    open(os.path.join(VENV, ".complete"), "w").close()


def pattern_recognizers(analyzer) -> list[dict]:
    """The thirteen English pattern recognizers of the package, as data."""
    out = []
    for r in analyzer._registry.recognizers:
        if r.supported_language != "en" or not type(r).__module__.startswith("zuvo_privacy.pii_detector"):
            continue
        out.append({
            "name": type(r).__name__,
            "entity": r.supported_entities[0],
            "patterns": [{"name": p.name, "regex": p.regex, "score": p.score} for p in r.patterns],
            "context": list(r.context or []),
            "deny_list": list(getattr(r, "deny_list", None) or []),
        })
    return out


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--sizes", default=",".join(SIZES))
    args = parser.parse_args()
    labels = [s for s in args.sizes.split(",") if s]

    ensure_environment()
    from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer

    analyzer = TextAnalyzer()
    texts = {label: make_texts(SIZES[label][1], SIZES[label][0], "en") for label in labels}
    spec = {
        "model_dir": os.path.join(CACHE, "blank_en_lookup"),
        "recognizers": pattern_recognizers(analyzer),
        "texts": texts,
        "increment": INCREMENT,
        "floor": FLOOR,
    }
    spec_path = os.path.join(CACHE, "spec.json")
    worker_path = os.path.join(CACHE, "worker.py")
    with open(spec_path, "w", encoding="utf-8") as f:
        json.dump(spec, f)
    with open(worker_path, "w", encoding="utf-8") as f:
        f.write(WORKER)
    worker = subprocess.Popen([PYTHON, worker_path, spec_path], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    try:
        if worker.stdout.readline().strip() != "ready":
            raise SystemExit("side by side: the library's analyzer did not start")
        print(f"{len(spec['recognizers'])} pattern recognizers, {args.reps} repetitions, "
              "min CPU time per text")
        print(f"{'size':>6} {'texts':>5} {'ours texts/s':>13} {'library texts/s':>16} {'ratio':>8}")
        for label in labels:
            ours = [float("inf")] * len(texts[label])
            theirs = [float("inf")] * len(texts[label])
            for _ in range(args.reps):
                for i, text in enumerate(texts[label]):
                    t0 = time.thread_time()
                    analyzer.analyze(text, "en")
                    ours[i] = min(ours[i], time.thread_time() - t0)
                    worker.stdin.write(f"{label} {i}\n")
                    worker.stdin.flush()
                    theirs[i] = min(theirs[i], float(worker.stdout.readline()))
            ours_rate = len(ours) / sum(ours)
            theirs_rate = len(theirs) / sum(theirs)
            print(f"{label:>6} {len(ours):>5} {ours_rate:>13.1f} {theirs_rate:>16.1f} "
                  f"{ours_rate / theirs_rate:>7.1f}x")
    finally:
        worker.stdin.close()
        worker.wait(timeout=60)


if __name__ == "__main__":
    main()

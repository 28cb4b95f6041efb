"""Named-entity findings on the hand-annotated texts of entity_corpus.py:
precision, recall and F1 of spaCy's English small model alone (its labels
mapped to ours) and of `TextAnalyzer.analyze`, per language and overall.

    .venv/bin/python bench/bench_entities.py [--corpus main|heldout|both]
        [--language id|en|all] [--show-errors]

`--corpus heldout` scores entity_corpus_heldout.py instead, texts written
after the analyzer's word lists (read once before its last general rules);
`both` scores the two together.

The model runs on the Indonesian texts too, as the analyzer does. Its labels
map as PERSON, PER -> PERSON; GPE, LOC, FAC -> LOCATION; NORP -> NRP; DATE,
TIME -> DATE_TIME; ORG -> ORGANIZATION; other labels are dropped.

Two matchings: "exact" counts a finding right when type, start and end all
equal a gold span's; "overlap" counts a finding right when it overlaps a gold
span of its type, and a gold span found when a finding of its type overlaps
it. Rows per type, then micro averages over PERSON+LOCATION and over all
evaluated types (PERSON, LOCATION, DATE_TIME, NRP); ORGANIZATION is shown but
kept out of the averages. `--show-errors` lists, per text, the false
positives and false negatives of the exact matching, each with what the other
side has over that span.

When zuvo_privacy cannot be imported the model alone is still measured.
"""

from __future__ import annotations

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import entity_corpus  # noqa: E402
import entity_corpus_heldout  # noqa: E402
from entity_corpus import (  # noqa: E402
    EVALUATED_TYPES, LANGUAGES, PERSON_LOCATION, REPORTED_TYPES, gold_spans,
)

CORPORA = {"main": entity_corpus, "heldout": entity_corpus_heldout}

MODEL = "en_core_web_sm"
LABEL_MAP = {
    "PERSON": "PERSON", "PER": "PERSON",
    "GPE": "LOCATION", "LOC": "LOCATION", "FAC": "LOCATION",
    "NORP": "NRP",
    "DATE": "DATE_TIME", "TIME": "DATE_TIME",
    "ORG": "ORGANIZATION",
}
LANGUAGE_NAMES = {"id": "Indonesian", "en": "English", "all": "all"}
SHORT = {"PERSON": "PER", "LOCATION": "LOC", "DATE_TIME": "DT", "NRP": "NRP", "ORGANIZATION": "ORG"}

Span = tuple[str, int, int]


def model_findings(texts: list[str]) -> tuple[list[set[Span]], str]:
    """The model's entities per text, labels mapped, and a line naming the model."""
    import spacy

    nlp = spacy.load(MODEL)
    out = []
    for doc in nlp.pipe(texts):
        out.append({(LABEL_MAP[e.label_], e.start_char, e.end_char)
                    for e in doc.ents if e.label_ in LABEL_MAP})
    return out, f"{MODEL} {nlp.meta.get('version', '?')} (spaCy {spacy.__version__})"


def our_findings(analyzer, data: list[tuple]) -> list[set[Span]]:
    out = []
    for language, text, _ in data:
        results = analyzer.analyze(text, language=language, entities=list(REPORTED_TYPES),
                                   score_threshold=0.0)
        out.append({(r.entity_type, r.start, r.end) for r in results
                    if r.entity_type in REPORTED_TYPES})
    return out


def overlaps(a: Span, b: Span) -> bool:
    return a[1] < b[2] and b[1] < a[2]


class Counts:
    __slots__ = ("gold", "pred", "exact", "pred_hit", "gold_hit")

    def __init__(self) -> None:
        self.gold = self.pred = self.exact = self.pred_hit = self.gold_hit = 0

    def add(self, other: "Counts") -> None:
        for name in self.__slots__:
            setattr(self, name, getattr(self, name) + getattr(other, name))

    def prf(self, matching: str) -> tuple[float | None, float | None, float | None]:
        right_pred, found_gold = ((self.exact, self.exact) if matching == "exact"
                                  else (self.pred_hit, self.gold_hit))
        p = right_pred / self.pred if self.pred else None
        r = found_gold / self.gold if self.gold else None
        if p is None or r is None:
            return p, r, None
        return p, r, (2 * p * r / (p + r) if p + r else 0.0)


def count(golds: list[set[Span]], preds: list[set[Span]]) -> dict[str, Counts]:
    """Counts per entity type over the given texts."""
    by_type = {t: Counts() for t in REPORTED_TYPES}
    for gold, pred in zip(golds, preds):
        for t, c in by_type.items():
            g = [s for s in gold if s[0] == t]
            p = [s for s in pred if s[0] == t]
            c.gold += len(g)
            c.pred += len(p)
            c.exact += len(set(g) & set(p))
            c.pred_hit += sum(any(overlaps(x, y) for y in g) for x in p)
            c.gold_hit += sum(any(overlaps(y, x) for x in p) for y in g)
    return by_type


def micro(by_type: dict[str, Counts], types: tuple[str, ...]) -> Counts:
    total = Counts()
    for t in types:
        total.add(by_type[t])
    return total


def fmt(x: float | None) -> str:
    return "  -  " if x is None else f"{x:5.2f}"


def print_table(title: str, golds: list[set[Span]], systems: dict[str, list[set[Span]]]) -> None:
    tables = {name: count(golds, preds) for name, preds in systems.items()}
    rows = [(t, t if t in EVALUATED_TYPES else f"({t})") for t in REPORTED_TYPES]
    rows += [(PERSON_LOCATION, "micro PER+LOC"), (EVALUATED_TYPES, "micro evaluated")]
    group = 5 * 3 + 2
    head1 = f"{'':16}{'':>6} "
    head2 = f"{'':16}{'':>6} "
    head3 = f"{'type':16}{'gold':>6} "
    for name in systems:
        head1 += f"| {name:<{5 + 2 + group + 2 + group}}  "
        head2 += f"| {'':5}  {'exact':^{group}}  {'overlap':^{group}}  "
        head3 += f"| {'found':>5}  " + "  ".join([f"{'P':>5} {'R':>5} {'F1':>5}"] * 2) + "  "
    print(f"\n{title}")
    for head in (head1, head2, head3):
        print(head.rstrip())
    for key, label in rows:
        line = None
        for name, by_type in tables.items():
            c = by_type[key] if isinstance(key, str) else micro(by_type, key)
            if line is None:
                line = f"{label:16}{c.gold:>6} "
            ex = " ".join(fmt(v) for v in c.prf("exact"))
            ov = " ".join(fmt(v) for v in c.prf("overlap"))
            line += f"| {c.pred:>5}  {ex}  {ov}  "
        print(line.rstrip())


def describe(text: str, span: Span) -> str:
    return f"{SHORT[span[0]]} {text[span[1]:span[2]]!r}"


def print_errors(data: list[tuple], labels: list[str], golds: list[set[Span]],
                 systems: dict[str, list[set[Span]]]) -> None:
    print("\nErrors (exact matching; in brackets what the other side has over the span)")
    width = max(len(name) for name in systems)
    for k, (label, (language, text, _), gold) in enumerate(zip(labels, data, golds)):
        lines = []
        for name, preds in systems.items():
            pred = preds[k]
            for s in sorted(pred - gold, key=lambda s: s[1]):
                other = [describe(text, g) for g in sorted(gold, key=lambda g: g[1]) if overlaps(s, g)]
                note = f"  [gold {', '.join(other)}]" if other else ""
                lines.append(f"  {name:<{width}}  FP {describe(text, s)}{note}")
            for g in sorted(gold - pred, key=lambda s: s[1]):
                other = [describe(text, s) for s in sorted(pred, key=lambda s: s[1]) if overlaps(s, g)]
                note = f"  [found {', '.join(other)}]" if other else ""
                lines.append(f"  {name:<{width}}  FN {describe(text, g)}{note}")
        if lines:
            print(f"\n{label} {language}: {text!r}")
            print("\n".join(lines))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--corpus", choices=["main", "heldout", "both"], default="main")
    parser.add_argument("--language", choices=["id", "en", "all"], default="all")
    parser.add_argument("--show-errors", action="store_true")
    args = parser.parse_args()

    names = list(CORPORA) if args.corpus == "both" else [args.corpus]
    every: list[tuple] = []
    every_labels: list[str] = []
    for name in names:
        corpus = CORPORA[name]
        problems = corpus.check()
        if problems:
            print(f"the {name} corpus annotations are inconsistent:", *problems,
                  sep="\n  ", file=sys.stderr)
            return 1
        every += corpus.items()
        prefix = name if len(names) > 1 else ""
        every_labels += [f"{prefix}#{i}" for i in range(len(corpus.items()))]
    print(f"corpus: {' + '.join(names)} ({len(every)} texts)")
    keep_all = [i for i, item in enumerate(every) if args.language in ("all", item[0])]
    data = [every[i] for i in keep_all]
    labels = [every_labels[i] for i in keep_all]
    golds = [set(gold_spans(item)) for item in data]

    systems: dict[str, list[set[Span]]] = {}
    try:
        found, name = model_findings([text for _, text, _ in data])
    except ImportError as e:
        print(f"model alone: skipped ({type(e).__name__}: spaCy is not importable)")
    else:
        systems["model alone"] = found
        print(f"model alone: {name}")
    try:
        from zuvo_privacy.pii_detector import TextAnalyzer
    except ImportError as e:
        print(f"ours: skipped ({type(e).__name__}: zuvo_privacy.pii_detector.TextAnalyzer "
              "is not importable)")
    else:
        systems["ours"] = our_findings(TextAnalyzer(), data)
        print("ours: TextAnalyzer().analyze(..., score_threshold=0.0)")
    if not systems:
        return 1

    languages = list(LANGUAGES) + ["all"] if args.language == "all" else [args.language]
    for language in languages:
        keep = [k for k, item in enumerate(data) if language in ("all", item[0])]
        print_table(f"{LANGUAGE_NAMES[language]}: {len(keep)} texts", [golds[k] for k in keep],
                    {name: [preds[k] for k in keep] for name, preds in systems.items()})
    if args.show_errors:
        print_errors(data, labels, golds, systems)
    return 0


if __name__ == "__main__":
    sys.exit(main())

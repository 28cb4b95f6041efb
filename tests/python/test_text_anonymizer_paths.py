"""The text anonymizer with the system's own analyzer and engine keeps the
findings in C++; it calls any other analyzer, and an engine with a Python
override, through Python. Both paths must give the same texts, mappings and
errors."""

import os
import random
import sys
import tracemalloc

import pytest

from zuvo_privacy.pii_detector.analyzer import BaseTextAnalyzer
from zuvo_privacy.pii_detector.text_analyzer import AnalyzerEngine, TextAnalyzer
from zuvo_privacy.pii_detector.text_anonymizer import (
    AnonymizerEngine, ConflictResolutionStrategy, OperatorConfig, TextAnonymizer)

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench"))
from corpus import make_corpus, make_texts  # noqa: E402


@pytest.fixture(scope="module")
def analyzer():
    return TextAnalyzer()


@pytest.fixture(scope="module")
def corpus():
    texts = [(t, "id") for t in make_texts(12, 2_000, "id")]
    texts += [(t, "en") for t in make_texts(12, 2_000, "en")]
    # Mixed text cut at arbitrary places, so findings meet the text's ends.
    mixed = make_corpus(30_000, seed=3)
    texts += [(mixed[i:i + 1_500], "id") for i in range(0, len(mixed), 1_437)]
    return texts


class Delegate(BaseTextAnalyzer):
    """Any analyzer of the contract: the anonymizer must call its `analyze`."""

    def __init__(self, inner):
        self.inner, self.calls = inner, 0

    def analyze(self, text, **kwargs):
        self.calls += 1
        return self.inner.analyze(text=text, **kwargs)


class Subclassed(AnonymizerEngine):
    """An engine subclass with an override that changes nothing: the anonymizer calls it."""

    def anonymize(self, *args, **kwargs):
        return super().anonymize(*args, **kwargs)


class Unchanged(AnonymizerEngine):
    """An engine subclass that overrides nothing: the anonymizer runs it in the core."""


MASK = OperatorConfig("mask", {"chars_to_mask": 3, "masking_char": "#", "from_end": True})
SETUPS = [
    ("placeholders", {}, {}),
    ("fake values", {"add_default_faker_operators": True}, {}),
    ("operators", {"operators": {
        "ID_KTP": OperatorConfig("hash", {"hash_type": "sha512", "salt": "x"}),
        "PHONE_NUMBER": MASK, "EMAIL_ADDRESS": OperatorConfig("redact"),
        "DEFAULT": OperatorConfig("replace", {"new_value": "<ANY>"}),
        "ORGANIZATION": OperatorConfig("custom", {"lambda": lambda s: s.upper()[::-1]})}}, {}),
    ("no numbering", {"skip_format_duplicates": True}, {}),
    ("remove intersections", {},
     {"conflict_resolution": ConflictResolutionStrategy.REMOVE_INTERSECTIONS}),
    ("entities, allow list, threshold", {},
     {"entities": ["ID_KTP", "PHONE_NUMBER", "ORGANIZATION", "EMAIL_ADDRESS", "URL"],
      "allow_list": ["Jakarta", "kompas.com"], "analyzer_score_threshold": 0.3}),
    ("empty entity list, regex allow list", {},
     {"entities": [], "allow_list": [r"\d{4}"], "allow_list_match": "regex", "regex_flags": 2}),
]


@pytest.mark.parametrize("general", ["analyzer", "engine"])
@pytest.mark.parametrize("name,init,call", SETUPS, ids=[s[0] for s in SETUPS])
def test_own_path_agrees_with_general_path(analyzer, corpus, general, name, init, call):
    own = TextAnonymizer(analyzer, **init)
    delegate = Delegate(analyzer)
    other = (TextAnonymizer(delegate, **init) if general == "analyzer"
             else TextAnonymizer(analyzer, anonymizer_engine=Subclassed(), **init))
    outs = {}
    for t in (own, other):
        random.seed(5)  # two fake-value providers draw from the module's generator
        outs[t] = [t.anonymize(text, language=language, **call) for text, language in corpus]
    assert outs[own] == outs[other]
    if general == "analyzer":
        assert delegate.calls == len(corpus)
    # Equal and in the same order: entity types and pairs.
    assert list(own.deanonymizer_mapping.items()) == list(other.deanonymizer_mapping.items())
    assert all(list(v.items()) == list(other.deanonymizer_mapping[k].items())
               for k, v in own.deanonymizer_mapping.items())
    assert own.deanonymizer_mapping, "the corpus should give findings"
    for out in outs[own]:
        assert own.deanonymize(out) == other.deanonymize(out)


ERRORS = [
    ("unknown operator", {"operators": {"DEFAULT": OperatorConfig("nope")}}, {}),
    ("operator raises", {"operators": {"DEFAULT": OperatorConfig(
        "custom", {"lambda": lambda s: 1 / 0})}}, {}),
    ("operator returns no str", {"operators": {"DEFAULT": OperatorConfig(
        "custom", {"lambda": lambda s: 5})}}, {}),
    ("unknown language", {}, {"language": "xx"}),
    ("language not str", {}, {"language": 5}),
    ("entity not str", {}, {"entities": [1]}),
    ("threshold not a number", {}, {"analyzer_score_threshold": "high"}),
    ("negative flags", {}, {"regex_flags": -1}),
    ("unknown allow-list strategy", {}, {"allow_list": ["x"], "allow_list_match": "fuzzy"}),
    ("strategy of another kind", {}, {"conflict_resolution": "merge"}),
    ("text not str", {}, {"text": 12}),
]


@pytest.mark.parametrize("name,init,call", ERRORS, ids=[e[0] for e in ERRORS])
def test_own_path_fails_as_general_path(analyzer, name, init, call):
    call = {"text": "NIK 3201014101900001, hubungi 0812-3456-7890", **call}
    failures = []
    for t in (TextAnonymizer(analyzer, **init), TextAnonymizer(Delegate(analyzer), **init)):
        with pytest.raises(Exception) as caught:
            t.anonymize(**call)
        failures.append((type(caught.value), str(caught.value)))
        assert t.deanonymizer_mapping == {}
    assert failures[0] == failures[1]


def _peak_python_bytes(anonymizer, text):
    """Python memory at the peak of one anonymization, beyond what was held. Only e-mail
    addresses are asked for: the entity model's own Python objects would hide ours."""
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        anonymizer.anonymize(text, entities=["EMAIL_ADDRESS"])
        return tracemalloc.get_traced_memory()[1] - before
    finally:
        tracemalloc.stop()


def test_own_analyzer_and_engine_keep_findings_out_of_python(analyzer):
    # The general path makes Python results and replacements for each of the
    # 1000 findings; the own path makes none, whatever the class entries'
    # wrappers look like after the package described its methods.
    text = " ".join(f"surel{i}@contoh.co.id" for i in range(1000))
    peaks = {}
    for name, t in [("own", TextAnonymizer(analyzer)),
                    ("unchanged", TextAnonymizer(analyzer, anonymizer_engine=Unchanged())),
                    ("analyzer", TextAnonymizer(Delegate(analyzer))),
                    ("engine", TextAnonymizer(analyzer, anonymizer_engine=Subclassed()))]:
        t.anonymize(text, entities=["EMAIL_ADDRESS"])
        peaks[name] = _peak_python_bytes(t, text)
    most = max(peaks["own"], peaks["unchanged"])
    assert most * 10 < min(peaks["analyzer"], peaks["engine"]), peaks


class Spy:
    """Counts calls of a wrapped operation and gives its result."""

    def __init__(self, fn):
        self.fn, self.calls = fn, 0

    def __call__(self, *args, **kwargs):
        self.calls += 1
        return self.fn(*args, **kwargs)


def _spy_on_class(cls, name):
    """Replaces cls.name by a counting wrapper; returns the entry it replaced."""
    original = cls.__dict__[name]
    bound = getattr(cls, name)
    spy = Spy(bound)
    setattr(cls, name, lambda self, *a, **k: spy(self, *a, **k))
    return original, spy


@pytest.mark.parametrize("where", [
    "TextAnalyzer.analyze", "AnalyzerEngine.analyze", "AnonymizerEngine.anonymize",
    "AnonymizerEngine._merge_entities_with_whitespace_between",
    "AnonymizerEngine._remove_conflicts_and_get_text_manipulation_data",
])
def test_replaced_class_operations_are_called(analyzer, where):
    owner = {"TextAnalyzer": TextAnalyzer, "AnalyzerEngine": AnalyzerEngine,
             "AnonymizerEngine": AnonymizerEngine}[where.split(".")[0]]
    name = where.split(".")[1]
    original, spy = _spy_on_class(owner, name)
    try:
        out = TextAnonymizer(analyzer).anonymize("NIK 3201014101900001")
    finally:
        setattr(owner, name, original)
    assert spy.calls == 1 and out == "NIK <ID_KTP_1>"
    assert TextAnonymizer(analyzer).anonymize("NIK 3201014101900001") == out


@pytest.mark.parametrize("name", [
    "anonymize", "_merge_entities_with_whitespace_between",
    "_remove_conflicts_and_get_text_manipulation_data",
])
def test_subclass_overrides_are_called(analyzer, name):
    spy = Spy(getattr(AnonymizerEngine, name))
    engine = type("Engine", (AnonymizerEngine,), {name: lambda self, *a, **k: spy(self, *a, **k)})()
    out = TextAnonymizer(analyzer, anonymizer_engine=engine).anonymize("NIK 3201014101900001")
    assert spy.calls == 1 and out == "NIK <ID_KTP_1>"


def test_replaced_instance_parts_are_called(analyzer):
    shadow = Spy(analyzer.analyze)
    analyzer.analyze = shadow
    try:
        TextAnonymizer(analyzer).anonymize("NIK 3201014101900001")
    finally:
        del analyzer.analyze
    assert shadow.calls == 1

    post = analyzer._TextAnalyzer__post_processing_fn
    extra = Spy(lambda results: [r for r in results if r.entity_type != "ID_KTP"])
    post.append(extra)
    try:
        out = TextAnonymizer(analyzer).anonymize("NIK 3201014101900001")
    finally:
        post.pop()
    assert extra.calls == 1 and out == "NIK 3201014101900001"

    class Analyzer(TextAnalyzer):
        def analyze(self, text, **kwargs):
            return []

    sub = Analyzer.__new__(Analyzer)
    sub.__dict__.update(analyzer.__dict__)
    assert TextAnonymizer(sub).anonymize("NIK 3201014101900001") == "NIK 3201014101900001"


class QuietAnalyzer(TextAnalyzer):
    """A subclass that overrides nothing: still the system's own analysis."""


class QuietEngine(AnalyzerEngine):
    """An engine subclass that overrides nothing."""


def _engine_like(analyzer, cls):
    engine = analyzer.analyzer
    return cls(registry=engine.registry, nlp_engine=engine.nlp_engine,
               supported_languages=["en", "id"],
               context_aware_enhancer=engine.context_aware_enhancer)


def test_subclasses_without_overrides_keep_findings_out_of_python(analyzer):
    # Only an override sends the findings through Python, not a subclass as such.
    text = " ".join(f"surel{i}@contoh.co.id" for i in range(1000))
    sub = QuietAnalyzer.__new__(QuietAnalyzer)
    sub.__dict__.update(analyzer.__dict__)
    sub.analyzer = _engine_like(analyzer, QuietEngine)
    peaks, outs = {}, {}
    for name, t in [("own", TextAnonymizer(analyzer)), ("subclasses", TextAnonymizer(sub)),
                    ("analyzer", TextAnonymizer(Delegate(analyzer)))]:
        outs[name] = t.anonymize(text, entities=["EMAIL_ADDRESS"])
        peaks[name] = _peak_python_bytes(t, text)
    assert outs["own"] == outs["subclasses"] == outs["analyzer"] != text
    assert max(peaks["own"], peaks["subclasses"]) * 10 < peaks["analyzer"], peaks


def test_replacements_after_the_anonymizer_was_built_are_called(analyzer):
    # The analyzer's side is looked up at each call, not when the anonymizer is built.
    text = "NIK 3201014101900001"
    anonymizers = [TextAnonymizer(analyzer) for _ in range(4)]
    for owner in (TextAnalyzer, AnalyzerEngine):
        original, spy = _spy_on_class(owner, "analyze")
        try:
            assert anonymizers.pop().anonymize(text) == "NIK <ID_KTP_1>"
        finally:
            setattr(owner, "analyze", original)
        assert spy.calls == 1, owner

    shadow = Spy(lambda **kwargs: [])
    engine = _engine_like(analyzer, QuietEngine)
    engine.analyze = shadow
    original = analyzer.analyzer
    analyzer.analyzer = engine
    try:
        assert anonymizers.pop().anonymize(text) == text
    finally:
        analyzer.analyzer = original
    assert shadow.calls == 1
    assert anonymizers.pop().anonymize(text) == "NIK <ID_KTP_1>"

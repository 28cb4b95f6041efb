"""The system's own text analyzer over its own engine runs the analysis in C++
at once, and so does a subclass that overrides nothing; an engine with a Python
override of `analyze` is called through Python. Every path must give the same
findings and the same errors."""

import os
import sys

import pytest

from zuvo_privacy.pii_detector.text_analyzer import AnalyzerEngine, TextAnalyzer

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench"))
from corpus import make_corpus, make_texts  # noqa: E402


class Subclass(TextAnalyzer):
    """Not the system's own class, but it overrides nothing."""


@pytest.fixture(scope="module")
def analyzers():
    return TextAnalyzer(), Subclass()


class PassingEngine(AnalyzerEngine):
    """An engine whose `analyze` is a Python override: the analyzer calls it as Python."""

    def analyze(self, *args, **kwargs):
        return super().analyze(*args, **kwargs)


def through_python(analyzer):
    """A copy of `analyzer` whose engine is a PassingEngine over the same parts."""
    engine = analyzer.analyzer
    copy = TextAnalyzer.__new__(TextAnalyzer)
    copy.__dict__.update(analyzer.__dict__)
    copy.analyzer = PassingEngine(
        registry=engine.registry, nlp_engine=engine.nlp_engine, supported_languages=["en", "id"],
        context_aware_enhancer=engine.context_aware_enhancer)
    return copy


def summary(results):
    out = []
    for r in results:
        e = r.analysis_explanation
        explanation = None if e is None else (
            e.recognizer, e.pattern_name, e.pattern, e.original_score, e.score,
            e.textual_explanation, e.score_context_improvement, e.supportive_context_word,
            e.validation_result)
        # Identifiers name each analyzer's own recognizer objects.
        metadata = {k: v for k, v in (r.recognition_metadata or {}).items()
                    if k != "recognizer_identifier"}
        out.append((r.entity_type, r.start, r.end, r.score, explanation, sorted(metadata.items())))
    return out


ARGUMENTS = [
    {},
    {"entities": ["PHONE_NUMBER", "EMAIL_ADDRESS", "ID_KTP"]},
    {"score_threshold": 0.5},
    {"allow_list": ["budi@example.com", "Budi"]},
    {"allow_list": [r"\d+"], "allow_list_match": "regex"},
    {"regex_flags": 0},
]


@pytest.mark.parametrize("other", ["subclass", "engine through Python"])
def test_both_paths_find_the_same(analyzers, other):
    own, sub = analyzers
    if other != "subclass":
        sub = through_python(own)
    mixed = make_corpus(20_000, seed=5)
    texts = [(t, "id") for t in make_texts(6, 2_000, "id")]
    texts += [(t, "en") for t in make_texts(6, 2_000, "en")]
    texts += [(mixed[i:i + 1_500], "id") for i in range(0, len(mixed), 1_999)]
    texts += [("", "id"), ("Surel \ud800 budi@example.com", "id")]
    for text, language in texts:
        for kwargs in ARGUMENTS:
            got = summary(own.analyze(text, language=language, **kwargs))
            assert got == summary(sub.analyze(text, language=language, **kwargs)), kwargs


@pytest.mark.parametrize("kwargs", [
    {"language": "xx"},
    {"language": "id", "allow_list_match": "glob"},
    {"language": "id", "score_threshold": "high"},
    {"language": "id", "entities": [1]},
    {"language": "id", "regex_flags": -1},
    {"language": 3},
])
@pytest.mark.parametrize("other", ["subclass", "engine through Python"])
def test_both_paths_refuse_alike(analyzers, kwargs, other):
    own, sub = analyzers
    if other != "subclass":
        sub = through_python(own)
    errors = []
    for analyzer in (own, sub):
        with pytest.raises(Exception) as caught:
            analyzer.analyze("Budi 081234567890", **kwargs)
        errors.append((type(caught.value), str(caught.value)))
    assert errors[0] == errors[1]


def test_a_non_str_text_takes_the_engines_own_path(analyzers):
    own, sub = analyzers
    errors = []
    for analyzer in (own, sub):
        with pytest.raises(Exception) as caught:
            analyzer.analyze(b"Budi", language="id")
        errors.append((type(caught.value), str(caught.value)))
    assert errors[0] == errors[1]


def test_post_processing_steps_run_in_order_on_every_path(analyzers):
    # A step of the caller's gets the findings after the length filters before
    # it; what the last step returns is the result, whatever it is.
    own, sub = analyzers
    text = "NIK 3201014101900001, surel budi@example.com"
    seen = []

    def keep_ktp(results):
        seen.append(sorted(r.entity_type for r in results))
        return tuple(r for r in results if r.entity_type == "ID_KTP")

    for analyzer in (own, sub):
        post = analyzer._TextAnalyzer__post_processing_fn
        expected = analyzer.analyze(text)
        post.append(keep_ktp)
        try:
            got = analyzer.analyze(text)
        finally:
            post.pop()
        assert isinstance(got, tuple)
        assert summary(got) == summary([r for r in expected if r.entity_type == "ID_KTP"])
        assert seen.pop() == sorted(r.entity_type for r in expected)

"""Lower-casing and caseless comparison agree with Python's `str.lower` and
`re.IGNORECASE` over every code point, and the anonymizer ignores letter case
for every script."""

import re

import pytest

from zuvo_privacy.pii_detector.analyzer import BaseTextAnalyzer
from zuvo_privacy.pii_detector.constants import RecognizerResult
from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import (
    CustomLemmaContextAwareEnhancer)
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer
from zuvo_privacy.pii_detector.text_anonymizer import TextAnonymizer
from zuvo_privacy.pii_detector.utils.deanonymizer_mapping import DeanonymizerMapping

# "\n" separates the pieces below, so it is left out of them.
CODE_POINTS = [chr(c) for c in range(0x110000) if not 0xD800 <= c <= 0xDFFF and c != 0x0A]
CASED = [ch for ch in CODE_POINTS if ch.lower() != ch or ch.upper() != ch or ch.casefold() != ch]


def _lower(text):
    # The enhancer returns the recognizer's context word lower-cased by the
    # core's shared lower-casing; an exact match makes it return the word.
    return CustomLemmaContextAwareEnhancer._find_supportive_word_in_context([text], [text])


def _first_differences(pieces, ours, limit=10):
    theirs = [p.lower() for p in pieces]
    got = ours.split("\n")
    assert len(got) == len(theirs)
    return [
        " ".join(f"U+{ord(c):04X}" for c in piece)
        for piece, a, b in zip(pieces, got, theirs) if a != b
    ][:limit]


CONTEXTS = {
    "each_code_point": lambda ch: [ch],
    # Final sigma: cased before and not after, case-ignorable code points
    # skipped on both sides.
    "before_sigma": lambda ch: [ch + "\u03A3", "A" + ch + "\u03A3"],
    "after_sigma": lambda ch: ["A\u03A3" + ch, "A\u03A3" + ch + "a"],
}


@pytest.mark.parametrize("context", CONTEXTS)
def test_lower_matches_str_lower(context):
    pieces = [p for ch in CODE_POINTS for p in CONTEXTS[context](ch)]
    ours = _lower("\n".join(pieces))
    assert ours == "\n".join(pieces).lower(), _first_differences(pieces, ours)


@pytest.mark.parametrize("text", [
    "\u0130STANBUL", "\u039F\u0394\u039F\u03A3 \u039F\u0394\u039F\u03A3.", "\u03A3", "A\u03A3\u0345",
    "\u01C5\u1E9E\u1EA0\u0386", "NGUY\u1EC4N", "ABC", "",
])
def test_lower_of_whole_strings(text):
    # Final sigma and a longer result (U+0130 gives two code points).
    assert _lower(text) == text.lower()


@pytest.fixture(scope="module")
def nlp_engine():
    return TextAnalyzer().analyzer.nlp_engine


@pytest.mark.parametrize("language", ["id", "en"])
def test_keywords_are_lemmas_lowered_as_python_does(nlp_engine, language):
    artifacts = nlp_engine.process_text("Jalan \u039F\u0394\u039F\u03A3 di \u0130STANBUL, NGUY\u1EC4N", language)
    lowered = [lemma.lower() for lemma in artifacts.lemmas]
    assert {"\u03BF\u03B4\u03BF\u03C2", "i\u0307stanbul", "nguy\u1EC5n"} <= set(artifacts.keywords)
    assert set(artifacts.keywords) <= set(lowered)


def _python_replacements(text, replacements):
    for _, original, replacement in replacements:
        pattern = re.compile(r"(?<!\w)" + re.escape(original) + r"(?!\w)", re.IGNORECASE)
        text = pattern.sub(lambda m: replacement, text)
    return text


def test_caseless_matching_matches_re_ignorecase():
    # Every cased code point as a recorded original: each code point of the
    # text becomes the replacement of the first original that Python's `re`
    # matches it with, or stays.
    replacements = [("X", ch, f"<{i}>") for i, ch in enumerate(CASED)]
    candidates = sorted({c for ch in CASED for c in ch + ch.lower() + ch.upper() + ch.casefold()})
    text = " ".join(candidates)
    expected = _python_replacements(text, replacements)
    ours = TextAnonymizer._apply_mapping_replacements(text, replacements)
    if ours != expected:
        differing = [f"U+{ord(c):04X}" for c, a, b in zip(candidates, ours.split(" "),
                                                         expected.split(" ")) if a != b]
        pytest.fail(f"{len(differing)} code points differ: {' '.join(differing[:20])}")


class SpanAnalyzer(BaseTextAnalyzer):
    def __init__(self, spans):
        self.spans = spans

    def analyze(self, text, **kwargs):
        return [RecognizerResult(t, s, e, 0.9) for t, s, e in self.spans]


@pytest.mark.parametrize("text,spans,expected,mapping", [
    ("Nguy\u1EC5n dan NGUY\u1EC4N", [("PERSON", 0, 6)], "<PERSON_1> dan <PERSON_1>",
     {"PERSON": {"<PERSON_1>": "Nguy\u1EC5n"}}),
    ("Nguy\u1EC5n dan NGUY\u1EC4N", [("PERSON", 0, 6), ("PERSON", 11, 17)],
     "<PERSON_1> dan <PERSON_1>", {"PERSON": {"<PERSON_1>": "Nguy\u1EC5n"}}),
    ("\u0130stanbul ve istanbul", [("LOCATION", 0, 8)], "<LOCATION_1> ve <LOCATION_1>",
     {"LOCATION": {"<LOCATION_1>": "\u0130stanbul"}}),
    ("\u039F\u0394\u039F\u03A3 \u03BF\u03B4\u03BF\u03C2", [("LOCATION", 0, 4)],
     "<LOCATION_1> <LOCATION_1>", {"LOCATION": {"<LOCATION_1>": "\u039F\u0394\u039F\u03A3"}}),
])
def test_anonymizer_ignores_case_in_every_script(text, spans, expected, mapping):
    t = TextAnonymizer(SpanAnalyzer(spans))
    assert t.anonymize(text) == expected
    assert t.deanonymizer_mapping == mapping


def test_restoration_ignores_case_of_non_ascii_replacements():
    store = DeanonymizerMapping({"PERSON": {"\u0110\u1ED7 V\u0103n": "Budi"}})
    t = TextAnonymizer(SpanAnalyzer([]), deanonymizer_mapping=store)
    assert t.deanonymize("\u0111\u1ED7 v\u0103n dan \u0110\u1ED6 V\u0102N") == "Budi dan Budi"

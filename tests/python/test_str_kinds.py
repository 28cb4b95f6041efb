"""Strings made by the engine have the kind Python would give them: texts of
ASCII, Latin-1, the Basic Multilingual Plane, astral code points and lone
surrogates come back equal to what Python builds from the same code points
(Python compares the kinds first, so a string of a wider kind than its
largest code point needs is not equal)."""

import pytest

from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer
from zuvo_privacy.pii_detector.text_anonymizer import TextAnonymizer

EMAIL = "budi@example.com"
SURROUNDINGS = {
    "ascii": ("Surel ", " ok"),
    "latin1": ("Surél ", " ok\u00ff"),
    "bmp": ("Surel \u0100 ", " \uffff ok"),
    "astral": ("Surel \U0001F600 ", " ok \U0010FFFF"),
    "surrogate": ("Surel \ud800 ", " ok\udfff"),
    "nul": ("\x00Surel ", " ok"),
}


@pytest.fixture(scope="module")
def analyzer():
    return TextAnalyzer()


@pytest.mark.parametrize("kind", sorted(SURROUNDINGS))
def test_anonymized_and_restored_texts_keep_their_kind(analyzer, kind):
    anonymizer = TextAnonymizer(analyzer)
    before, after = SURROUNDINGS[kind]
    text = f"{before}{EMAIL}{after}"
    out = anonymizer.anonymize(text, language="id")
    assert out == f"{before}<EMAIL_ADDRESS_1>{after}"
    assert anonymizer.deanonymize(out) == text
    # Without a finding the text comes back as it was, whatever its kind.
    assert anonymizer.anonymize(before + after, language="id") == before + after

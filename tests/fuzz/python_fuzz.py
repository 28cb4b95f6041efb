"""Fuzz targets for the Python surfaces, run with atheris.

    python tests/fuzz/python_fuzz.py TARGET [libFuzzer flags...]

TARGET is one of: analyze, round_trip, answers. Each checks that nothing
raises outside the errors these surfaces are meant to raise, that offsets lie
inside the text, and (round_trip) that no found value stays in the anonymized
text and restoration gives the text back where it held nothing that looks
like a placeholder.
"""

import json
import sys

import atheris

# The package is native code and the libraries it loads are large: only the
# targets below are instrumented, not every module imported.
from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer
from zuvo_privacy.pii_detector.recognizer import orvane_ner_api_remote_recognizer as ner
from zuvo_privacy.pii_detector.recognizer import prosa_remote_recognizer as prosa

ANALYZER = TextAnalyzer()
LANGUAGES = ("id", "en")
URL_KEPT = {"ORGANIZATION", "PROJECT"}


def _text(fdp):
    return fdp.ConsumeUnicode(fdp.ConsumeIntInRange(0, 400))


@atheris.instrument_func
def analyze(data):
    fdp = atheris.FuzzedDataProvider(data)
    language = LANGUAGES[fdp.ConsumeIntInRange(0, 1)]
    text = _text(fdp)
    try:
        results = ANALYZER.analyze(text, language=language)
    except ValueError:
        return
    for r in results:
        assert 0 <= r.start < r.end <= len(text), "offsets outside the text"
        assert 0.0 <= r.score <= 1.0, "score outside 0..1"


@atheris.instrument_func
def round_trip(data):
    fdp = atheris.FuzzedDataProvider(data)
    language = LANGUAGES[fdp.ConsumeIntInRange(0, 1)]
    text = _text(fdp)
    anonymizer = TextAnonymizer(ANALYZER)
    try:
        findings = ANALYZER.analyze(text, language=language)
        safe = anonymizer.anonymize(text, language=language)
    except ValueError:
        return
    if "<" in text or ">" in text:
        return
    # Every finding's own span is replaced: none of its text stays at the same
    # distance from the text's start and end.
    for r in findings:
        value = text[r.start:r.end]
        tail = len(text) - r.end
        if r.entity_type in URL_KEPT or not value.strip():
            continue
        assert not (safe[r.start:r.end] == value and len(safe) - r.end == tail
                    and safe[:r.start] == text[:r.start]), "a found value stayed in clear"
    restored = anonymizer.deanonymize(safe)
    assert len(restored) == len(text), "restoration changed the text's length"
    assert restored.casefold() == text.casefold(), "restoration differs beyond letter case"


NER = ner.OrvaneNerApiRemoteRecognizer("http://127.0.0.1:9")


@atheris.instrument_func
def answers(data):
    fdp = atheris.FuzzedDataProvider(data)
    body = fdp.ConsumeUnicode(fdp.remaining_bytes())
    try:
        answer = json.loads(body)
    except (ValueError, RecursionError):
        return
    for convert in (lambda a: NER._convert_response_to_recognizer_result(None, a),
                    prosa.ProsaRemoteRecognizer._convert_response_to_recognizer_result):
        try:
            results = convert(answer)
        except (TypeError, KeyError):
            continue
        for r in results:
            assert r.start < r.end, "empty or reversed span"


TARGETS = {"analyze": analyze, "round_trip": round_trip, "answers": answers}

if __name__ == "__main__":
    target = TARGETS[sys.argv.pop(1)]
    atheris.Setup(sys.argv, target)
    atheris.Fuzz()

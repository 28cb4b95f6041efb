"""An argument of the wrong type is refused without the analysed text in the
message: the binding's argument errors name the accepted signatures only."""

import pytest

from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer
from zuvo_privacy.pii_detector.text_analyzer import AnalyzerEngine, TextAnalyzer
from zuvo_privacy.pii_detector.text_anonymizer import AnonymizerEngine, TextAnonymizer
from zuvo_privacy.pii_detector.utils.url_detection import overlaps_url

SECRET = "Budi Santoso 0812-3456-7890 budi@example.com"


@pytest.fixture(scope="module")
def analyzer():
    return TextAnalyzer()


CALLS = [
    ("text-analyzer-language", lambda a: a.analyze(SECRET, language=5)),
    ("text-analyzer-threshold", lambda a: a.analyze(SECRET, language="id", score_threshold="high")),
    ("engine-language", lambda a: AnalyzerEngine().analyze(SECRET, language=5)),
    ("engine-flags", lambda a: AnalyzerEngine().analyze(SECRET, "en", regex_flags="x")),
    ("anonymizer-language", lambda a: TextAnonymizer(analyzer=a).anonymize(SECRET, language=5)),
    ("anonymizer-engine-results", lambda a: AnonymizerEngine().anonymize(SECRET, 5)),
    ("recognizer-entities", lambda a: PatternRecognizer(
        supported_entity="X", deny_list=["Budi"]).analyze(SECRET, 5)),
    ("url-overlap", lambda a: overlaps_url(1, "x", SECRET)),
]


@pytest.mark.parametrize("call", [c for _, c in CALLS], ids=[n for n, _ in CALLS])
def test_wrong_argument_type_keeps_text_out_of_the_message(analyzer, call):
    with pytest.raises(TypeError) as raised:
        call(analyzer)
    message = str(raised.value)
    for piece in ("Budi", "0812", "example.com"):
        assert piece not in message
    assert raised.value.__traceback__ is not None


def test_message_still_names_the_accepted_arguments(analyzer):
    with pytest.raises(TypeError, match=r"analyze\(\): incompatible function arguments") as raised:
        analyzer.analyze(SECRET, language=5)
    assert "language: str" in str(raised.value)


@pytest.mark.parametrize("make", [
    lambda a: TextAnonymizer(SECRET, 1, 2, 3, 4, 5, 6, 7, 8),
    lambda a: TextAnalyzer(SECRET, 1, 2),
], ids=["text-anonymizer", "text-analyzer"])
def test_constructor_message_names_the_constructor(analyzer, make):
    # The constructors of classes made at run time are named by their routine.
    with pytest.raises(TypeError, match=r"^__init__\(\): incompatible function arguments") as raised:
        make(analyzer)
    assert "Budi" not in str(raised.value)

"""Settings every test run shares, and the helpers several test files use
(imported as `from conftest import ...`)."""

import os
import re

# Nothing is ever fetched from a model hub: tests build their models locally.
os.environ["HF_HUB_OFFLINE"] = "1"
os.environ["TRANSFORMERS_OFFLINE"] = "1"

# The sanitized run checks the extension's own memory use; the model libraries' native code is
# not built for the sanitizers, so the tests that drive those libraries (the stub check imports
# every module) run only in the plain run.
collect_ignore = []
if os.environ.get("ZP_SANITIZED"):
    collect_ignore = [
        "test_transformers_recognizer.py",
        "test_flair_recognizer.py",
        "test_model_recognizer_exports.py",
        "test_type_stubs.py",
    ]

# The flags the recognizers' patterns are compiled with unless a caller says otherwise.
RECOGNIZER_FLAGS = re.IGNORECASE | re.MULTILINE | re.DOTALL

# What the recognizer package exports in every environment, and its two fixed messages.
BASE_NAMES = [
    "OrvaneEmployeeIdRecognizer", "KTPRecognizer", "NPWPRecognizer",
    "OrganizationNameRecognizer", "ProjectNameRecognizer", "MoneyRecognizer",
    "FamilyCardNumberRecognizer", "IndonesianPhoneNumberRecognizer", "FacebookAccountRecognizer",
    "LinkedinAccountRecognizer", "BankAccountNumberRecognizer", "BPJSNumberRecognizer",
    "OrvaneNerApiRemoteRecognizer", "OrvaneNerApiRemoteRecognizerAsync", "ProsaRemoteRecognizer",
    "CreditCardRecognizer",
]
TRANSFORMERS_MESSAGE = (
    "Transformers is not installed, make sure to add extra dependencies for 'transformers'")
FLAIR_MESSAGE = "Flair is not installed, make sure to add extra dependencies for 'flair'"


def found(recognizer, text):
    """The texts `recognizer` finds in `text`, in order of position."""
    results = sorted(recognizer.analyze(text, None), key=lambda r: (r.start, r.end))
    return [text[r.start : r.end] for r in results]


def found_with_scores(results, text):
    """Each result as (entity, found text, score to two places), in the given order."""
    return [(r.entity_type, text[r.start : r.end], round(r.score, 2)) for r in results]


def python_spans(regex, text, flags):
    """The non-empty matches of `regex` in `text` under Python's re: the reference."""
    return [(m.start(), m.end()) for m in re.finditer(regex, text, flags) if m.end() > m.start()]


def one_pattern_recognizer(regex, flags):
    """A recognizer of the one expression `regex`, compiled with `flags`."""
    # Imported on use: loading conftest does not import the package for the tests.
    from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer

    return PatternRecognizer(
        supported_entity="X", patterns=[Pattern("p", regex, 1.0)], global_regex_flags=flags
    )


def spans(recognizer, text, **kwargs):
    """The (start, end) of each finding of `recognizer` in `text`, in the order returned."""
    return [(f.start, f.end) for f in recognizer.analyze(text, None, **kwargs)]


def assert_recognizers_match_re(classes, text):
    """Every class's findings in `text` are exactly the matches of its patterns under re,
    each with its pattern's score."""
    for cls in classes:
        recognizer = cls()
        got = sorted((r.start, r.end, r.score) for r in recognizer.analyze(text, None))
        want = sorted(
            (*m.span(), p.score)
            for p in recognizer.patterns
            for m in re.finditer(p.regex, text, RECOGNIZER_FLAGS)
        )
        assert got == want, cls.__name__

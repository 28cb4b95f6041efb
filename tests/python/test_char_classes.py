"""Character classes, word boundaries and case folding agree with Python's `re`
over every code point."""

import re

import pytest
from conftest import one_pattern_recognizer, python_spans, spans

# Surrogates cannot sit next to each other meaningfully, so they get their own text.
EVERY_CODE_POINT = "".join(chr(c) for c in range(0x110000) if not 0xD800 <= c <= 0xDFFF)
SURROGATES = "".join(f"a{chr(c)}1 {chr(c)}" for c in range(0xD800, 0xE000))
SUBJECTS = {"every_code_point": EVERY_CODE_POINT, "surrogates": SURROGATES}

CLASS_PATTERNS = [
    r"\w+", r"\d+", r"\s+", r"\W+", r"\S+", r"\D+",
    r"[\w]+", r"[\d]+", r"[\s]+", r"[^\w]+", r"[^\s]+", r"[^\W\d]+",
    r"\b\w", r"\w\b", r"\B\w", r"\w\B", r".+",
]

CASED = "".join(
    ch for ch in EVERY_CODE_POINT
    if ch.lower() != ch or ch.upper() != ch or ch.casefold() != ch
)


def _spans(regex, text, flags):
    return spans(one_pattern_recognizer(regex, flags), text)


def _covered(spans):
    covered = set()
    for start, end in spans:
        covered.update(range(start, end))
    return covered


def _describe(expected, actual, text):
    def names(positions):
        return " ".join(f"U+{ord(text[p]):04X}" for p in sorted(positions)[:20])

    py_only = _covered(expected) - _covered(actual)
    ours_only = _covered(actual) - _covered(expected)
    if not py_only and not ours_only:
        first = sorted(set(expected) ^ set(actual))[0]
        return f"same characters, spans differ first at {first}"
    return (
        f"only python: {len(py_only)} ({names(py_only)}); "
        f"only ours: {len(ours_only)} ({names(ours_only)})"
    )


@pytest.mark.parametrize("subject", SUBJECTS)
@pytest.mark.parametrize("flags", [0, re.IGNORECASE], ids=["f0", "fI"])
@pytest.mark.parametrize("regex", CLASS_PATTERNS)
def test_class_runs_match_python(regex, flags, subject):
    text = SUBJECTS[subject]
    expected = python_spans(regex, text, flags)
    actual = _spans(regex, text, flags)
    if actual != expected:
        pytest.fail(_describe(expected, actual, text))


# The ASCII letters the system's patterns are written with, against every
# code point: Kelvin sign, long s, dotless and dotted i must behave as in Python.
ASCII_LETTER_PATTERNS = [*"abcdefghijklmnopqrstuvwxyz", "[a-z]+", "[A-Z]+", "[a-zA-Z0-9]+"]


@pytest.mark.parametrize("regex", ASCII_LETTER_PATTERNS)
def test_caseless_ascii_letters_match_python(regex):
    expected = python_spans(regex, EVERY_CODE_POINT, re.IGNORECASE)
    actual = _spans(regex, EVERY_CODE_POINT, re.IGNORECASE)
    if actual != expected:
        pytest.fail(_describe(expected, actual, EVERY_CODE_POINT))


# Letters whose caseless pairing differs from Python's: three pairs that
# Python's own tables add, and two scripts whose partners PCRE2's JIT misses.
# Each has a case of its own below, marked as a known gap.
KNOWN_GAPS = (
    {"\u0390", "\u1fd3", "\u03b0", "\u1fe3", "\ufb05", "\ufb06"}
    | {chr(c) for c in range(0x10C80, 0x10CB3)} | {chr(c) for c in range(0x10CC0, 0x10CF3)}
    | {chr(c) for c in range(0x16E40, 0x16E80)}
)


def test_every_cased_letter_folds_as_in_python():
    differences = []
    for ch in CASED:
        if ch in KNOWN_GAPS:
            continue
        for regex in (re.escape(ch), f"[{re.escape(ch)}]"):
            expected = python_spans(regex, CASED, re.IGNORECASE)
            actual = _spans(regex, CASED, re.IGNORECASE)
            if actual != expected:
                python, ours = (" ".join(f"U+{ord(CASED[s]):04X}" for s, _ in v)
                                for v in (expected, actual))
                differences.append(f"{regex!a} matches python [{python}], ours [{ours}]")
    assert not differences, f"{len(differences)} differ, e.g. " + "; ".join(differences[:8])


# The smallest cases behind any difference the sweep above reports.
CASELESS_PAIRS = [
    pytest.param("\u0390", "\u1fd3", id="greek-iota-dialytika-tonos",
                 marks=pytest.mark.xfail(strict=True, reason="caseless pair not known to the engine")),
    pytest.param("\u03b0", "\u1fe3", id="greek-upsilon-dialytika-tonos",
                 marks=pytest.mark.xfail(strict=True, reason="caseless pair not known to the engine")),
    pytest.param("\ufb05", "\ufb06", id="long-s-t-ligature",
                 marks=pytest.mark.xfail(strict=True, reason="caseless pair not known to the engine")),
    pytest.param("[\ufb05]", "\ufb06", id="long-s-t-ligature-in-class",
                 marks=pytest.mark.xfail(strict=True, reason="caseless pair not known to the engine")),
    pytest.param("\U00010c80", "\U00010cc0", id="old-hungarian",
                 marks=pytest.mark.xfail(strict=True, reason="caseless pair not known to the engine")),
    pytest.param("[\U00010c80]", "\U00010cc0", id="old-hungarian-in-class",
                 marks=pytest.mark.xfail(strict=True, reason="caseless pair not known to the engine")),
    pytest.param("\U00016e40", "\U00016e60", id="medefaidrin",
                 marks=pytest.mark.xfail(strict=True, reason="caseless pair not known to the engine")),
    pytest.param("\U00010400", "\U00010428", id="deseret"),
    pytest.param("\U0001e900", "\U0001e922", id="adlam"),
    pytest.param("\u00df", "\u1e9e", id="sharp-s"),
    pytest.param("\u03c3", "\u03c2", id="final-sigma"),
    pytest.param("\u01c5", "\u01c4\u01c6", id="title-case-dz"),
]


@pytest.mark.parametrize(("regex", "text"), CASELESS_PAIRS)
def test_caseless_pair_matches_python(regex, text):
    expected = python_spans(regex, text, re.IGNORECASE)
    assert _spans(regex, text, re.IGNORECASE) == expected

"""Credit-card recognizer: merged context and scores capped at 0.2."""

import pytest

from zuvo_privacy.pii_detector.recognizer import CreditCardRecognizer
from zuvo_privacy.pii_detector.recognizer import credit_card_recognizer
from zuvo_privacy.pii_detector.recognizer.credit_card_recognizer import (
    CREDIT_CARD_BASE_SCORE,
    BaseCreditCardRecognizer,
)
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern

DEFAULT_CONTEXT = [
    "kartu kredit", "credit card", "cc", "visa", "mastercard", "amex", "cvv", "expiry", "exp",
    "valid thru", "nomor kartu", "card number", "debit card",
]  # fmt: skip
BASE_CONTEXT = [
    "credit", "card", "visa", "mastercard", "amex", "discover", "jcb", "diners", "maestro",
]  # fmt: skip

VISA = "4111111111111111"  # passes the Luhn check
MASTERCARD = "5500000000000004"
AMEX = "378282246310005"
NOT_LUHN = "4111111111111112"


def test_module_values():
    assert type(CREDIT_CARD_BASE_SCORE) is float
    assert CREDIT_CARD_BASE_SCORE == 0.2
    assert CreditCardRecognizer.DEFAULT_CONTEXT == DEFAULT_CONTEXT
    assert CreditCardRecognizer.__bases__ == (BaseCreditCardRecognizer,)
    assert credit_card_recognizer.CreditCardRecognizer is CreditCardRecognizer


def test_defaults():
    recognizer = CreditCardRecognizer()
    assert recognizer.supported_language == "id"
    assert recognizer.supported_entities == ["CREDIT_CARD"]
    assert CreditCardRecognizer(supported_language="en").supported_language == "en"


def test_context_is_base_terms_then_new_default_terms():
    assert CreditCardRecognizer().context == BASE_CONTEXT + [
        t for t in DEFAULT_CONTEXT if t not in BASE_CONTEXT
    ]


@pytest.mark.parametrize(
    "given,expected",
    [
        (
            ["  VISA ", "Kartu", "kartu "],
            ["visa", "kartu"] + [t for t in DEFAULT_CONTEXT if t != "visa"],
        ),
        (["\tCVV\n", "Nomor Kartu"], ["cvv", "nomor kartu"]
         + [t for t in DEFAULT_CONTEXT if t not in ("cvv", "nomor kartu")]),
        ([], DEFAULT_CONTEXT),
    ],
    ids=["trimmed-lowered-deduplicated", "default-terms-not-repeated", "empty"],
)
def test_context_keyword_is_normalised_and_merged(given, expected):
    assert CreditCardRecognizer(context=given).context == expected


@pytest.mark.parametrize(
    "term,expected",
    [
        ("  Visa ", "visa"),
        ("CC", "cc"),
        ("\tKartu Kredit\n", "kartu kredit"),
        ("", ""),
        ("exp", "exp"),
    ],
    ids=["blanks", "capitals", "tabs-and-line-break", "empty", "unchanged"],
)
def test_normalize_context_term(term, expected):
    assert CreditCardRecognizer._normalize_context_term(term) == expected
    assert CreditCardRecognizer()._normalize_context_term(term) == expected


def test_base_pattern_score_is_lowered_to_the_cap():
    recognizer = CreditCardRecognizer()
    assert recognizer.patterns
    assert all(p.score == 0.2 for p in recognizer.patterns)


def test_given_patterns_are_capped_in_place():
    high = Pattern("high", r"\b4\d{15}\b", 0.3)
    low = Pattern("low", r"\b5\d{15}\b", 0.1)
    edge = Pattern("edge", r"\b3\d{14}\b", 0.2)
    recognizer = CreditCardRecognizer(patterns=[high, low, edge])
    assert [p.score for p in recognizer.patterns] == [0.2, 0.1, 0.2]
    assert recognizer.patterns[0] is high
    assert high.score == 0.2
    # A second construction over the same records finds nothing left to lower.
    again = CreditCardRecognizer(patterns=[high, low, edge])
    assert [p.score for p in again.patterns] == [0.2, 0.1, 0.2]


@pytest.mark.parametrize(
    "text,spans",
    [
        (VISA, [(0, 16)]),
        (f"kartu {VISA} exp 12/29", [(6, 22)]),
        ("4111 1111 1111 1111", [(0, 19)]),
        ("4111-1111-1111-1111", [(0, 19)]),
        (AMEX, [(0, 15)]),
        (f"{VISA} dan {MASTERCARD}", [(0, 16), (21, 37)]),
        (NOT_LUHN, []),
        ("tidak ada kartu", []),
        ("", []),
    ],
    ids=["visa", "in-sentence", "blanks", "hyphens", "amex", "two-cards", "luhn-fails",
         "no-card", "empty"],
)
def test_findings_are_capped(text, spans):
    for language in ("id", "en"):
        results = CreditCardRecognizer(language).analyze(text, None)
        assert [(r.start, r.end) for r in results] == spans
        assert all(r.entity_type == "CREDIT_CARD" and r.score == 0.2 for r in results)


def test_base_scores_the_same_number_higher():
    base = BaseCreditCardRecognizer().analyze(VISA, None)
    ours = CreditCardRecognizer().analyze(VISA, None)
    assert [(r.start, r.end, r.entity_type) for r in base] == [
        (r.start, r.end, r.entity_type) for r in ours
    ]
    assert base[0].score == 1.0
    assert ours[0].score == 0.2


def test_scores_below_the_cap_are_kept():
    class Unvalidated(CreditCardRecognizer):
        # No verdict on the digits: the finding keeps its pattern's score.
        def validate_result(self, pattern_text):
            return None

    recognizer = Unvalidated(patterns=[Pattern("weak", r"\b4\d{15}\b", 0.05)])
    results = recognizer.analyze(NOT_LUHN, None)
    assert [(r.start, r.end, r.score) for r in results] == [(0, 16, 0.05)]


def test_unknown_keyword_reaches_the_caller():
    with pytest.raises(TypeError):
        CreditCardRecognizer(no_such_setting=1)


def test_context_term_that_is_not_a_string_fails_construction():
    with pytest.raises((TypeError, AttributeError)):
        CreditCardRecognizer(context=["visa", 5])

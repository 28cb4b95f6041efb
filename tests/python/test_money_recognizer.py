"""Money amounts, with a currency marker (0.7) and as bare numbers (0.01)."""

import pytest
from conftest import assert_recognizers_match_re

from zuvo_privacy.pii_detector.recognizer import MoneyRecognizer
from zuvo_privacy.pii_detector.recognizer import money_recognizer
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer

WITH_SYMBOL = (
    r"(?<!\d)(?:[\$€£¥]|USD|EUR|GBP|JPY|Rp)\s?(?!0+(?:\.\d+)?$)"
    r"(?:\d{1,3}(?:[.,]\d{3})*|\d+)(?:\.\d{2})?(?!\d)"
)
WITHOUT_SYMBOL = r"\b(?!0+(?:\.\d+)?$)(?:\d{1,3}(?:[.,]\d{3})*|\d{2,})(?:[.,]\d{2})?\b"

STRONG_CONTEXT = [
    "bill", "bonus", "budget", "bunga", "cicilan", "cost", "credit", "currency", "debt",
    "expense", "fee", "financial", "gaji", "income", "invoice", "loss", "monetary", "payment",
    "pemasukan", "pendapatan", "pengeluaran", "pesangon", "pinjaman", "pph", "price", "profit",
    "receipt", "revenue", "salary", "THP", "transaction", "tunjangan",
]  # fmt: skip

# id, text, currency findings, bare-number findings
CASES = [
    ("grouped-points", "Rp 1.000.000", ["Rp 1.000.000"], ["1.000.000"]),
    ("decimal-comma", "Rp 1.000.000,00", ["Rp 1.000.000"], ["1.000.000,00"]),
    ("usd-decimal-point", "USD 1,234.56", ["USD 1,234.56"], ["1,234.56"]),
    ("mixed-separators", "$1.000,000", ["$1.000,000"], ["1.000,000"]),
    ("lower-case-code", "usd 5", ["usd 5"], ["5"]),
    ("code-glued", "EUR100", ["EUR100"], []),
    ("zero", "Rp 0", [], []),
    ("zero-decimals", "Rp 0.00", [], []),
    ("zero-then-word", "Rp 0 saja", ["Rp 0"], ["0"]),
    ("zero-then-full-stop", "Rp 0.", ["Rp 0"], ["0"]),
    ("zero-decimal-comma", "Rp 0,00", ["Rp 0"], ["0,00"]),
    ("zero-before-lf", "Rp 0\nabc", [], []),
    ("zero-before-crlf", "Rp 0\r\nabc", ["Rp 0"], ["0"]),
    ("below-one-at-end", "$0.99", [], ["99"]),
    ("below-one-then-word", "$0.99 now", ["$0.99"], ["0.99"]),
    ("two-blanks", "Rp  5", [], ["5"]),
    ("line-feed-between", "Rp\n5", ["Rp\n5"], ["5"]),
    ("dot-after-code", "Rp.500", [], ["500"]),
    ("us-dollar", "US$ 100", ["$ 100"], ["100"]),
    ("minus", "-$100", ["$100"], ["100"]),
    ("digit-before-symbol", "5$5", [], ["5", "5"]),
    ("digit-before-code", "12USD 5", [], ["5"]),
    ("two-digit-group", "$12,34", ["$12"], ["12,34"]),
    ("one-decimal", "GBP 10.5", ["GBP 10"], ["10", "5"]),
    ("letter-after", "$100k", ["$100"], []),
    ("unknown-code", "IDR 500", [], ["500"]),
    ("single-digit", "7", [], ["7"]),
    ("one-point-zero", "1.0", [], ["1"]),
    ("two-point-five", "2.5", [], ["2", "5"]),
    ("dotted-version", "12.34.56", [], ["12.34", "56"]),
    ("after-letter", "x100", [], []),
    ("underscore", "100_000", [], []),
    ("euro", "€50", ["€50"], ["50"]),
    ("pound", "£20.50", ["£20.50"], ["20.50"]),
    ("yen", "¥1000", ["¥1000"], ["1000"]),
    ("jpy", "JPY 1,000", ["JPY 1,000"], ["1,000"]),
    ("in-sentence", "gaji Rp 5.000.000 per bulan", ["Rp 5.000.000"], ["5.000.000"]),
]


def split_by_pattern(text):
    results = sorted(MoneyRecognizer().analyze(text, None), key=lambda r: (r.start, r.end))
    assert all(r.entity_type == "MONEY" for r in results)
    assert all(r.score in (0.7, 0.01) for r in results)
    currency = [text[r.start : r.end] for r in results if r.score == 0.7]
    bare = [text[r.start : r.end] for r in results if r.score == 0.01]
    return currency, bare


def test_recognizer_shape():
    assert MoneyRecognizer.__bases__ == (PatternRecognizer,)
    module_summary = money_recognizer.__doc__.splitlines()[0]
    class_summary = MoneyRecognizer.__doc__.splitlines()[0]
    assert module_summary == "A custom recognizer class for money amounts."
    assert class_summary == "Recognize money amounts using regex and context."
    recognizer = MoneyRecognizer()
    assert recognizer.supported_language == "id"
    assert MoneyRecognizer("en").supported_language == "en"
    assert recognizer.supported_entities == ["MONEY"]
    assert [(p.name, p.regex, p.score) for p in recognizer.patterns] == [
        ("MONEY_WITH_SYMBOL", WITH_SYMBOL, 0.7),
        ("MONEY_WITHOUT_SYMBOL", WITHOUT_SYMBOL, 0.01),
    ]
    assert MoneyRecognizer.STRONG_CONTEXT == STRONG_CONTEXT
    assert recognizer.context == STRONG_CONTEXT


def test_instances_share_patterns_and_context():
    en, id_ = MoneyRecognizer(supported_language="en"), MoneyRecognizer(supported_language="id")
    assert en.patterns is id_.patterns is MoneyRecognizer._money_patterns
    assert en.context is id_.context is MoneyRecognizer.STRONG_CONTEXT


@pytest.mark.parametrize("text,currency,bare", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_findings(text, currency, bare):
    assert split_by_pattern(text) == (currency, bare)


@pytest.mark.parametrize("text", [c[1] for c in CASES], ids=[c[0] for c in CASES])
def test_matches_agree_with_python_re(text):
    assert_recognizers_match_re([MoneyRecognizer], text)

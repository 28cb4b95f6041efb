"""Bank-account, telephone and social-profile recognizers."""


import pytest
from re_oracle import assert_recognizers_match_re

from zuvo_privacy.pii_detector.recognizer import (
    BankAccountNumberRecognizer,
    FacebookAccountRecognizer,
    IndonesianPhoneNumberRecognizer,
    LinkedinAccountRecognizer,
)
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer

PACKAGE = "zuvo_privacy.pii_detector.recognizer"

PHONE_UNBROKEN = (
    r"(?<!\w)(?:\+62|0|62)(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])[0-9]{7,10}\b"
)
PHONE_GROUPED = (
    r"(?<!\w)(?:\+62|0|62)\s?(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])"
    r"\d{0,2}[-\s]\d{3,4}[-\s]\d{3,4}\b"
)

# class, module, docstring, entity, pattern attribute, (name, regex, score) list, context
SHAPES = [
    (
        BankAccountNumberRecognizer,
        "bank_account_number_recognizer",
        "Recognize Indonesian bank account numbers using regex patterns.",
        "BANK_ACCOUNT",
        "_bank_account_patterns",
        [("BANK_ACCOUNT", rf"\b\d{{{n}}}\b", 0.01) for n in (15, 10, 13, 16, 12)],
        [
            "bank account",
            "rekening",
            "bank",
            "account number",
            "nomor akun",
            "akun bank",
            "nomor rekening",
            "rekening bank",
        ],
    ),
    (
        IndonesianPhoneNumberRecognizer,
        "indonesian_phone_number_recognizer",
        "Recognize Indonesian phone numbers.",
        "PHONE_NUMBER",
        "_indonesian_phone_number_patterns",
        [("PHONE_NUMBER", PHONE_UNBROKEN, 0.7), ("PHONE_NUMBER", PHONE_GROUPED, 0.7)],
        ["phone", "mobile", "cell", "telephone", "tel", "kontak", "nomor", "telepon"],
    ),
    (
        FacebookAccountRecognizer,
        "facebook_account_recognizer",
        "Recognize Facebook account.",
        "FACEBOOK_ACCOUNT",
        "_facebook_account_patterns",
        [
            (
                "FACEBOOK_ACCOUNT",
                r"(?:https?://)?(?:www\.)?facebook\.com/([a-zA-Z0-9\.]+)",
                0.8,
            )
        ],
        ["facebook", "fb"],
    ),
    (
        LinkedinAccountRecognizer,
        "linkedin_account_recognizer",
        "Recognize LinkedIn account.",
        "LINKEDIN_ACCOUNT",
        "_linkedin_account_patterns",
        [
            (
                "LINKEDIN_ACCOUNT",
                r"(?:https?://)?(?:www\.)?linkedin\.com/(?:in|en)/([a-zA-Z0-9-]+)",
                0.8,
            )
        ],
        ["linkedin"],
    ),
]
SHAPE_IDS = [s[0].__name__ for s in SHAPES]


def found(recognizer, text):
    results = sorted(recognizer.analyze(text, None), key=lambda r: (r.start, r.end))
    return [text[r.start : r.end] for r in results]


@pytest.mark.parametrize("cls,module,doc,entity,attribute,patterns,context", SHAPES, ids=SHAPE_IDS)
def test_recognizer_shape(cls, module, doc, entity, attribute, patterns, context):
    assert cls.__module__ == f"{PACKAGE}.{module}"
    assert cls.__bases__ == (PatternRecognizer,)
    assert cls.__doc__ == doc
    recognizer = cls()
    assert recognizer.supported_language == "id"
    assert cls("en").supported_language == "en"
    assert recognizer.supported_entities == [entity]
    assert [(p.name, p.regex, p.score) for p in recognizer.patterns] == patterns
    assert recognizer.context == context


@pytest.mark.parametrize(
    "cls,attribute", [(s[0], s[4]) for s in SHAPES], ids=SHAPE_IDS
)
def test_instances_share_patterns_but_own_their_context(cls, attribute):
    en, id_ = cls(supported_language="en"), cls(supported_language="id")
    assert en.patterns is id_.patterns is getattr(cls, attribute)
    assert all(a is b for a, b in zip(en.patterns, id_.patterns))
    assert en.context == id_.context
    assert en.context is not id_.context


def digits(n):
    return "".join(str(i % 10) for i in range(1, n + 1))


BANK_CASES = [
    ("10-digits", digits(10), [digits(10)]),
    ("12-digits", digits(12), [digits(12)]),
    ("13-digits-once", digits(13), [digits(13)]),
    ("15-digits", digits(15), [digits(15)]),
    ("16-digits", digits(16), [digits(16)]),
    ("9-digits", digits(9), []),
    ("11-digits", digits(11), []),
    ("14-digits", digits(14), []),
    ("17-digits", digits(17), []),
    ("after-currency-letters", "Rp" + digits(10), []),
    ("then-underscore", digits(10) + "_", []),
    ("joined-by-hyphen", "1234567890-0987654321", ["1234567890", "0987654321"]),
    ("then-decimal", "1234567890.5", ["1234567890"]),
    ("in-groups", "1234 5678 9012 3456", []),
    ("arabic-indic", "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660",
     ["\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660"]),
    ("in-sentence", "rekening 1234567890, a.n. Budi", ["1234567890"]),
]


@pytest.mark.parametrize(
    "text,expected", [c[1:] for c in BANK_CASES], ids=[c[0] for c in BANK_CASES]
)
def test_bank_account_findings(text, expected):
    recognizer = BankAccountNumberRecognizer()
    results = recognizer.analyze(text, None)
    assert found(recognizer, text) == expected
    assert all(r.entity_type == "BANK_ACCOUNT" and r.score == 0.01 for r in results)


PHONE_CASES = [
    # unbroken form
    ("shortest", "0811234567", ["0811234567"]),
    ("longest", "0811234567890", ["0811234567890"]),
    ("one-short", "081123456", []),
    ("one-long", "08112345678901", []),
    ("plus62", "+62811234567", ["+62811234567"]),
    ("plus62-longest", "+62811234567890", ["+62811234567890"]),
    ("bare62", "62811234567", ["62811234567"]),
    ("after-colon", "Tel:0811234567", ["0811234567"]),
    ("letter-before-plus", "a+62811234567", ["62811234567"]),
    # grouped form
    ("hyphens", "0811-1234-5678", ["0811-1234-5678"]),
    ("plus62-blanks", "+62 811 1234 5678", ["+62 811 1234 5678"]),
    ("fixed-line", "021-1234-5678", ["021-1234-5678"]),
    ("line-breaks", "0811\n1234\n5678", ["0811\n1234\n5678"]),
    ("three-digit-groups", "hubungi 0812 345 678 ya", ["0812 345 678"]),
    # no finding
    ("plus62-blank-unbroken", "+62 8111234567", []),
    ("plus62-hyphen", "+62-811-1234-5678", []),
    ("area-code-parentheses", "(021) 1234-5678", []),
    ("two-blanks", "0811  1234 5678", []),
    ("five-digits-before-separator", "0811234-1234-5678", []),
    ("code-61", "0611234567", []),
    ("code-41", "0411234567", []),
    ("code-80", "0801234567", []),
    ("plus62-then-zero", "+620811234567", []),
    ("after-letter", "a0811234567", []),
    ("after-digit", "90811234567", []),
    ("after-underscore", "_0811234567", []),
    ("then-letter", "0811234567a", []),
]


@pytest.mark.parametrize(
    "text,expected", [c[1:] for c in PHONE_CASES], ids=[c[0] for c in PHONE_CASES]
)
def test_phone_findings(text, expected):
    recognizer = IndonesianPhoneNumberRecognizer()
    results = recognizer.analyze(text, None)
    assert found(recognizer, text) == expected
    assert all(r.entity_type == "PHONE_NUMBER" and r.score == 0.7 for r in results)


PROFILE_CASES = [
    (FacebookAccountRecognizer, "full", "lihat https://www.facebook.com/budi.santoso ya",
     ["https://www.facebook.com/budi.santoso"]),
    (FacebookAccountRecognizer, "bare-domain", "fb: facebook.com/budi", ["facebook.com/budi"]),
    (FacebookAccountRecognizer, "capitals", "HTTPS://WWW.FACEBOOK.COM/BUDI",
     ["HTTPS://WWW.FACEBOOK.COM/BUDI"]),
    (FacebookAccountRecognizer, "language-subdomain", "https://id-id.facebook.com/budi",
     ["facebook.com/budi"]),
    (FacebookAccountRecognizer, "mobile-subdomain", "https://m.facebook.com/budi",
     ["facebook.com/budi"]),
    (FacebookAccountRecognizer, "ends-at-question", "facebook.com/budi?ref=x",
     ["facebook.com/budi"]),
    (FacebookAccountRecognizer, "ends-at-slash", "facebook.com/budi/about", ["facebook.com/budi"]),
    (FacebookAccountRecognizer, "ends-at-hyphen", "facebook.com/budi-s", ["facebook.com/budi"]),
    (FacebookAccountRecognizer, "ends-at-underscore", "facebook.com/budi_s", ["facebook.com/budi"]),
    (FacebookAccountRecognizer, "keeps-full-stop", "ini facebook.com/budi. Oke",
     ["facebook.com/budi."]),
    (FacebookAccountRecognizer, "nothing-after-slash", "facebook.com/ saja", []),
    (FacebookAccountRecognizer, "other-domain", "fakebook.com/budi", []),
    (LinkedinAccountRecognizer, "full", "https://www.linkedin.com/in/budi-santoso-123",
     ["https://www.linkedin.com/in/budi-santoso-123"]),
    (LinkedinAccountRecognizer, "en-segment", "linkedin.com/en/budi", ["linkedin.com/en/budi"]),
    (LinkedinAccountRecognizer, "capitals", "LINKEDIN.COM/IN/BUDI", ["LINKEDIN.COM/IN/BUDI"]),
    (LinkedinAccountRecognizer, "subdomain", "https://id.linkedin.com/in/budi",
     ["linkedin.com/in/budi"]),
    (LinkedinAccountRecognizer, "company-page", "linkedin.com/company/acme", []),
    (LinkedinAccountRecognizer, "ends-at-dot", "linkedin.com/in/budi.s", ["linkedin.com/in/budi"]),
    (LinkedinAccountRecognizer, "ends-at-underscore", "linkedin.com/in/budi_s",
     ["linkedin.com/in/budi"]),
    (LinkedinAccountRecognizer, "ends-at-slash", "linkedin.com/in/budi/", ["linkedin.com/in/budi"]),
    (LinkedinAccountRecognizer, "ends-at-question", "linkedin.com/in/budi?x=1",
     ["linkedin.com/in/budi"]),
    (LinkedinAccountRecognizer, "nothing-after-segment", "linkedin.com/in/", []),
]


@pytest.mark.parametrize(
    "cls,text,expected",
    [(c[0], c[2], c[3]) for c in PROFILE_CASES],
    ids=[f"{c[0].__name__}-{c[1]}" for c in PROFILE_CASES],
)
def test_profile_findings(cls, text, expected):
    recognizer = cls()
    entity = "FACEBOOK_ACCOUNT" if cls is FacebookAccountRecognizer else "LINKEDIN_ACCOUNT"
    results = recognizer.analyze(text, None)
    assert found(recognizer, text) == expected
    assert all(r.entity_type == entity and r.score == 0.8 for r in results)


def test_profile_part_has_no_length_limit():
    text = "facebook.com/" + "a" * 300
    assert found(FacebookAccountRecognizer(), text) == [text]


ALL_TEXTS = sorted(
    {c[1] for c in BANK_CASES} | {c[1] for c in PHONE_CASES} | {c[2] for c in PROFILE_CASES}
)


@pytest.mark.parametrize("text", ALL_TEXTS)
def test_every_recognizer_matches_as_python_re_does(text):
    assert_recognizers_match_re([s[0] for s in SHAPES], text)

"""Pattern-only recognizers: identity numbers (KTP, NPWP, BPJS, family card, employee id),
bank accounts, Indonesian telephones and social-profile links."""

import importlib

import pytest
from conftest import assert_recognizers_match_re, found

from zuvo_privacy.pii_detector.recognizer import (
    BankAccountNumberRecognizer,
    BPJSNumberRecognizer,
    FacebookAccountRecognizer,
    FamilyCardNumberRecognizer,
    IndonesianPhoneNumberRecognizer,
    KTPRecognizer,
    LinkedinAccountRecognizer,
    NPWPRecognizer,
    OrvaneEmployeeIdRecognizer,
)
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer

PACKAGE = "zuvo_privacy.pii_detector.recognizer"

PHONE_UNBROKEN = (
    r"(?<!\w)(?:\+62|0|62)(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])[0-9]{7,10}\b"
)
PHONE_GROUPED = (
    r"(?<!\w)(?:\+62|0|62)\s?(?:8[1-9]|2[1-9]|3[1-468]|5[1-9]|7[0-8]|9[0-8])"
    r"\d{0,2}[-\s]\d{3,4}[-\s]\d{3,4}\b"
)

# class, module, entity, (name, regex, score) of each pattern, context words
SHAPES = [
    (
        KTPRecognizer,
        "ktp_recognizer",
        "ID_KTP",
        [(
            "KTP (medium)",
            r"(\b\d{6}([04][1-9]|[1256][0-9]|[37][01])(0[1-9]|1[0-2])\d{2}\d{4})(?![a-zA-Z0-9])",
            0.5,
        )],
        ["ktp", "kartu tanda penduduk", "nik", "nomor induk kependudukan", "KTP"],
    ),
    (
        NPWPRecognizer,
        "npwp_recognizer",
        "ID_NPWP",
        [(
            "NPWP (medium)",
            r"(\b[\d]{2}[.][\d]{3}[.][\d]{3}[.][\d][-][\d]{3}[.][\d]{3}\b)",
            0.5,
        )],
        ["npwp", "pajak", "nomor pokok wajib pajak"],
    ),
    (
        BPJSNumberRecognizer,
        "bpjs_number_recognizer",
        "ID_BPJS_NUMBER",
        [("BPJS_NUMBER", r"\b\d{13}\b", 0.01)],
        ["bpjs", "social security", "jaminan sosial", "bpjs kesehatan"],
    ),
    (
        FamilyCardNumberRecognizer,
        "family_card_number_recognizer",
        "FAMILY_CARD_NUMBER",
        [("FAMILY_CARD_NUMBER", r"\b\d{16}\b", 0.1)],
        ["family card", "kartu keluarga", "kk", "KK", "Kartu Keluarga", "Nomor KK"],
    ),
    (
        OrvaneEmployeeIdRecognizer,
        "orvane_employee_id_recognizer",
        "EMPLOYEE_ID",
        [("Employee ID (low)", r"\b0\d{7}\b", 0.5)],
        [
            "id karyawan",
            "employee id",
            "employee number",
            "employee identifier",
            "identifikasi",
            "nomor identifikasi",
            "karyawan",
            "employee",
            "nik",
        ],
    ),
    (
        BankAccountNumberRecognizer,
        "bank_account_number_recognizer",
        "BANK_ACCOUNT",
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
        "PHONE_NUMBER",
        [("PHONE_NUMBER", PHONE_UNBROKEN, 0.7), ("PHONE_NUMBER", PHONE_GROUPED, 0.7)],
        ["phone", "mobile", "cell", "telephone", "tel", "kontak", "nomor", "telepon"],
    ),
    (
        FacebookAccountRecognizer,
        "facebook_account_recognizer",
        "FACEBOOK_ACCOUNT",
        [(
            "FACEBOOK_ACCOUNT",
            r"(?:https?://)?(?:www\.)?facebook\.com/([a-zA-Z0-9\.]+)",
            0.8,
        )],
        ["facebook", "fb"],
    ),
    (
        LinkedinAccountRecognizer,
        "linkedin_account_recognizer",
        "LINKEDIN_ACCOUNT",
        [(
            "LINKEDIN_ACCOUNT",
            r"(?:https?://)?(?:www\.)?linkedin\.com/(?:in|en)/([a-zA-Z0-9-]+)",
            0.8,
        )],
        ["linkedin"],
    ),
]
SHAPE_IDS = [s[0].__name__ for s in SHAPES]

DOCS = [
    (BankAccountNumberRecognizer, "Recognize Indonesian bank account numbers using regex patterns."),
    (IndonesianPhoneNumberRecognizer, "Recognize Indonesian phone numbers."),
    (FacebookAccountRecognizer, "Recognize Facebook account."),
    (LinkedinAccountRecognizer, "Recognize LinkedIn account."),
]

# class, module, module-level pattern list, module-level context list
MODULE_LEVEL = [
    (KTPRecognizer, "ktp_recognizer", "_KTP_REGEX_PATTERNS", "_KTP_CONTEXT"),
    (NPWPRecognizer, "npwp_recognizer", "_NPWP_PATTERNS", "_NPWP_CONTEXT"),
    (
        OrvaneEmployeeIdRecognizer,
        "orvane_employee_id_recognizer",
        "_ORVANE_EMPLOYEE_ID_PATTERNS",
        "_ORVANE_EMPLOYEE_ID_CONTEXT",
    ),
]
# class, class attribute holding the pattern list
CLASS_LEVEL = [
    (BPJSNumberRecognizer, "_bpjs_number_patterns"),
    (FamilyCardNumberRecognizer, "_family_card_number_patterns"),
    (BankAccountNumberRecognizer, "_bank_account_patterns"),
    (IndonesianPhoneNumberRecognizer, "_indonesian_phone_number_patterns"),
    (FacebookAccountRecognizer, "_facebook_account_patterns"),
    (LinkedinAccountRecognizer, "_linkedin_account_patterns"),
]
CLASS_LEVEL_IDS = [c[0].__name__ for c in CLASS_LEVEL]


@pytest.mark.parametrize("cls,module,entity,patterns,context", SHAPES, ids=SHAPE_IDS)
def test_recognizer_shape(cls, module, entity, patterns, context):
    assert cls.__module__ == f"{PACKAGE}.{module}"
    assert cls.__bases__ == (PatternRecognizer,)
    recognizer = cls()
    assert recognizer.supported_language == "id"
    assert recognizer.supported_entities == [entity]
    assert [(p.name, p.regex, p.score) for p in recognizer.patterns] == patterns
    assert all(isinstance(p, Pattern) for p in recognizer.patterns)
    assert recognizer.context == context


@pytest.mark.parametrize("cls,doc", DOCS, ids=[d[0].__name__ for d in DOCS])
def test_docstring(cls, doc):
    assert cls.__doc__ == doc


@pytest.mark.parametrize("cls", [s[0] for s in SHAPES], ids=SHAPE_IDS)
def test_language_argument(cls):
    assert cls("en").supported_language == "en"
    assert cls(supported_language="en").supported_language == "en"
    assert cls("xx").supported_language == "xx"


@pytest.mark.parametrize(
    "cls,module,patterns,context", MODULE_LEVEL, ids=[m[0].__name__ for m in MODULE_LEVEL]
)
def test_module_level_lists_are_shared(cls, module, patterns, context):
    mod = importlib.import_module(f"{PACKAGE}.{module}")
    en, id_ = cls("en"), cls("id")
    assert en.patterns is id_.patterns is getattr(mod, patterns)
    assert en.context is id_.context is getattr(mod, context)


@pytest.mark.parametrize("cls,attribute", CLASS_LEVEL, ids=CLASS_LEVEL_IDS)
def test_class_level_patterns_shared_context_own(cls, attribute):
    en, id_ = cls(supported_language="en"), cls(supported_language="id")
    assert en.patterns is id_.patterns is getattr(cls, attribute)
    assert all(a is b for a, b in zip(en.patterns, id_.patterns))
    assert en.context == id_.context
    assert en.context is not id_.context


@pytest.mark.parametrize("cls,attribute", CLASS_LEVEL, ids=CLASS_LEVEL_IDS)
def test_subclass_supplies_its_own_pattern_list(cls, attribute):
    own = [Pattern("own", r"\bZ\d{3}\b", 0.3)]
    sub = type("Sub", (cls,), {attribute: own})
    recognizer = sub()
    assert recognizer.patterns is own
    results = recognizer.analyze("kode Z123 dan 0001234567890 serta 1234567890123456", None)
    assert [(r.start, r.end, r.score) for r in results] == [(5, 9, 0.3)]


# Day and month of birth stand in digits 7-8 and 9-10.
def ktp(day, month):
    return f"317123{day}{month}901234"


KTP_CASES = [
    ("day-01", ktp("01", "01"), [ktp("01", "01")]),
    ("day-31", ktp("31", "12"), [ktp("31", "12")]),
    ("day-41", ktp("41", "01"), [ktp("41", "01")]),
    ("day-71", ktp("71", "12"), [ktp("71", "12")]),
    ("day-00", ktp("00", "01"), []),
    ("day-32", ktp("32", "01"), []),
    ("day-40", ktp("40", "01"), []),
    ("day-72", ktp("72", "01"), []),
    ("month-00", ktp("01", "00"), []),
    ("month-13", ktp("01", "13"), []),
    ("in-sentence", f"NIK saya {ktp('41', '01')}, terima kasih", [ktp("41", "01")]),
    ("then-full-stop", ktp("41", "01") + ".", [ktp("41", "01")]),
    ("then-hyphen", ktp("41", "01") + "-", [ktp("41", "01")]),
    ("then-underscore", ktp("41", "01") + "_x", [ktp("41", "01")]),
    ("then-e-acute", ktp("41", "01") + "é", [ktp("41", "01")]),
    ("then-arabic-digit", ktp("41", "01") + "\u0661", [ktp("41", "01")]),
    ("then-ascii-letter", ktp("41", "01") + "a", []),
    ("seventeen-digits", ktp("41", "01") + "5", []),
    ("after-letter", "a" + ktp("41", "01"), []),
    ("after-digit", "5" + ktp("41", "01"), []),
    ("after-underscore", "_" + ktp("41", "01"), []),
    ("grouped", "3171 2341 0190 1234", []),
    ("two-numbers", f"{ktp('01', '01')} dan {ktp('71', '12')}", [ktp("01", "01"), ktp("71", "12")]),
]

NPWP = "01.234.567.8-901.234"
NPWP_CASES = [
    ("alone", NPWP, [NPWP]),
    ("in-sentence", f"NPWP saya {NPWP}.", [NPWP]),
    ("after-digit-and-dot", f"1.{NPWP}", [NPWP]),
    ("hyphen-after-eighth", "01.234.567-8.901.234", []),
    ("bare-digits", "012345678901234", []),
    ("long-last-group", NPWP + "5", []),
    ("after-letter", "a" + NPWP, []),
    ("then-underscore", NPWP + "_", []),
    ("blanks", "01 234 567 8-901 234", []),
    ("slashes", "01/234/567/8-901/234", []),
]

BPJS_CASES = [
    ("between-colon-and-comma", "BPJS:0001234567890, aktif", ["0001234567890"]),
    ("twelve", "000123456789", []),
    ("fourteen", "00012345678901", []),
    ("after-letter", "x0001234567890", []),
    ("then-underscore", "0001234567890_", []),
    ("two-runs", "1234567890123 9876543210987", ["1234567890123", "9876543210987"]),
]

FAMILY_CASES = [
    ("any-sixteen", "KK 9999999999999999", ["9999999999999999"]),
    ("ktp-shaped", ktp("41", "01"), [ktp("41", "01")]),
    ("fifteen", "999999999999999", []),
    ("seventeen", "99999999999999999", []),
    ("after-letter", "K9999999999999999", []),
]

EMPLOYEE_CASES = [
    ("zeros-and-one", "ID 00000001", ["00000001"]),
    ("in-sentence", "karyawan 01234567.", ["01234567"]),
    ("starts-with-one", "10000001", []),
    ("seven-digits", "0000001", []),
    ("nine-digits", "000000001", []),
    ("after-letter", "A00000001", []),
    ("then-letter", "00000001b", []),
]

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


# (class, case id, text, found texts); each recognizer's own cases first.
ANALYSIS_CASES = (
    [(KTPRecognizer, *c) for c in KTP_CASES]
    + [(NPWPRecognizer, *c) for c in NPWP_CASES]
    + [(BPJSNumberRecognizer, *c) for c in BPJS_CASES]
    + [(FamilyCardNumberRecognizer, *c) for c in FAMILY_CASES]
    + [(OrvaneEmployeeIdRecognizer, *c) for c in EMPLOYEE_CASES]
    + [(BankAccountNumberRecognizer, *c) for c in BANK_CASES]
    + [(IndonesianPhoneNumberRecognizer, *c) for c in PHONE_CASES]
    + PROFILE_CASES
)


@pytest.mark.parametrize(
    "cls,text,expected",
    [(c[0], c[2], c[3]) for c in ANALYSIS_CASES],
    ids=[f"{c[0].__name__}-{c[1]}" for c in ANALYSIS_CASES],
)
def test_findings(cls, text, expected):
    shape = next(s for s in SHAPES if s[0] is cls)
    scores = {score for _, _, score in shape[3]}
    for language in ("id", "en"):
        recognizer = cls(language)
        results = recognizer.analyze(text, None)
        assert found(recognizer, text) == expected
        assert all(r.entity_type == shape[2] for r in results)
        assert all(r.score in scores for r in results)


def test_one_number_is_a_finding_of_several_recognizers():
    text = ktp("41", "01")
    assert found(KTPRecognizer(), text) == [text]
    assert found(FamilyCardNumberRecognizer(), text) == [text]
    assert found(BPJSNumberRecognizer(), text) == []


def test_profile_part_has_no_length_limit():
    text = "facebook.com/" + "a" * 300
    assert found(FacebookAccountRecognizer(), text) == [text]


ALL_TEXTS = sorted({c[2] for c in ANALYSIS_CASES})


@pytest.mark.parametrize("text", ALL_TEXTS)
def test_every_recognizer_matches_as_python_re_does(text):
    assert_recognizers_match_re([s[0] for s in SHAPES], text)

"""Identity-number recognizers: KTP, NPWP, BPJS, family card and employee id."""

import importlib

import pytest
from re_oracle import assert_recognizers_match_re

from zuvo_privacy.pii_detector.recognizer import (
    BPJSNumberRecognizer,
    FamilyCardNumberRecognizer,
    KTPRecognizer,
    NPWPRecognizer,
    OrvaneEmployeeIdRecognizer,
)
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer

PACKAGE = "zuvo_privacy.pii_detector.recognizer"

# class, module, entity, pattern name, expression, score, context words
SHAPES = [
    (
        KTPRecognizer,
        "ktp_recognizer",
        "ID_KTP",
        "KTP (medium)",
        r"(\b\d{6}([04][1-9]|[1256][0-9]|[37][01])(0[1-9]|1[0-2])\d{2}\d{4})(?![a-zA-Z0-9])",
        0.5,
        ["ktp", "kartu tanda penduduk", "nik", "nomor induk kependudukan", "KTP"],
    ),
    (
        NPWPRecognizer,
        "npwp_recognizer",
        "ID_NPWP",
        "NPWP (medium)",
        r"(\b[\d]{2}[.][\d]{3}[.][\d]{3}[.][\d][-][\d]{3}[.][\d]{3}\b)",
        0.5,
        ["npwp", "pajak", "nomor pokok wajib pajak"],
    ),
    (
        BPJSNumberRecognizer,
        "bpjs_number_recognizer",
        "ID_BPJS_NUMBER",
        "BPJS_NUMBER",
        r"\b\d{13}\b",
        0.01,
        ["bpjs", "social security", "jaminan sosial", "bpjs kesehatan"],
    ),
    (
        FamilyCardNumberRecognizer,
        "family_card_number_recognizer",
        "FAMILY_CARD_NUMBER",
        "FAMILY_CARD_NUMBER",
        r"\b\d{16}\b",
        0.1,
        ["family card", "kartu keluarga", "kk", "KK", "Kartu Keluarga", "Nomor KK"],
    ),
    (
        OrvaneEmployeeIdRecognizer,
        "orvane_employee_id_recognizer",
        "EMPLOYEE_ID",
        "Employee ID (low)",
        r"\b0\d{7}\b",
        0.5,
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
]
SHAPE_IDS = [s[0].__name__ for s in SHAPES]

# class, module-level pattern list, module-level context list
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
CLASS_LEVEL = [
    (BPJSNumberRecognizer, "_bpjs_number_patterns"),
    (FamilyCardNumberRecognizer, "_family_card_number_patterns"),
]


def found(recognizer, text):
    results = sorted(recognizer.analyze(text, None), key=lambda r: (r.start, r.end))
    return [text[r.start : r.end] for r in results]


@pytest.mark.parametrize("cls,module,entity,name,regex,score,context", SHAPES, ids=SHAPE_IDS)
def test_recognizer_shape(cls, module, entity, name, regex, score, context):
    assert cls.__module__ == f"{PACKAGE}.{module}"
    assert cls.__bases__ == (PatternRecognizer,)
    recognizer = cls()
    assert recognizer.supported_language == "id"
    assert recognizer.supported_entities == [entity]
    assert [(p.name, p.regex, p.score) for p in recognizer.patterns] == [(name, regex, score)]
    assert isinstance(recognizer.patterns[0], Pattern)
    assert recognizer.context == context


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


@pytest.mark.parametrize("cls,attribute", CLASS_LEVEL, ids=[c[0].__name__ for c in CLASS_LEVEL])
def test_class_level_patterns_shared_context_own(cls, attribute):
    en, id_ = cls("en"), cls("id")
    assert en.patterns is id_.patterns is getattr(cls, attribute)
    assert en.patterns[0] is id_.patterns[0]
    assert en.context == id_.context
    assert en.context is not id_.context


@pytest.mark.parametrize("cls,attribute", CLASS_LEVEL, ids=[c[0].__name__ for c in CLASS_LEVEL])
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

ANALYSIS_CASES = (
    [(KTPRecognizer, *c) for c in KTP_CASES]
    + [(NPWPRecognizer, *c) for c in NPWP_CASES]
    + [(BPJSNumberRecognizer, *c) for c in BPJS_CASES]
    + [(FamilyCardNumberRecognizer, *c) for c in FAMILY_CASES]
    + [(OrvaneEmployeeIdRecognizer, *c) for c in EMPLOYEE_CASES]
)


@pytest.mark.parametrize(
    "cls,text,expected",
    [(c[0], c[2], c[3]) for c in ANALYSIS_CASES],
    ids=[f"{c[0].__name__}-{c[1]}" for c in ANALYSIS_CASES],
)
def test_findings(cls, text, expected):
    shape = next(s for s in SHAPES if s[0] is cls)
    for language in ("id", "en"):
        recognizer = cls(language)
        results = recognizer.analyze(text, None)
        assert found(recognizer, text) == expected
        assert all(r.entity_type == shape[2] for r in results)
        assert all(r.score == shape[5] for r in results)


def test_one_number_is_a_finding_of_several_recognizers():
    text = ktp("41", "01")
    assert found(KTPRecognizer(), text) == [text]
    assert found(FamilyCardNumberRecognizer(), text) == [text]
    assert found(BPJSNumberRecognizer(), text) == []


ALL_TEXTS = sorted({c[2] for c in ANALYSIS_CASES})


@pytest.mark.parametrize("text", ALL_TEXTS)
def test_every_recognizer_matches_as_python_re_does(text):
    assert_recognizers_match_re([s[0] for s in SHAPES], text)

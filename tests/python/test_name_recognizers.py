"""Organisation and project name recognizers, and their URL filter."""

import re

import pytest

from zuvo_privacy.pii_detector.recognizer import OrganizationNameRecognizer, ProjectNameRecognizer
from zuvo_privacy.pii_detector.recognizer import organization_name_recognizer as org_module
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer
from zuvo_privacy.pii_detector.utils.url_detection import overlaps_url

ORG_REGEX = r"(?-i:\b(?:PT|CV)\s(?:[A-Z][a-z]+|[A-Z]{2,})(?:\s(?:[A-Z][a-z]+|[A-Z]{2,}))*)"
DEFAULT_NAMES = [
    "Quorvex", "Velquora", "Yavrek Quelbrix", "Zundrix",
    "Ondravix Pemtal", "Tovrenza", "Myxtera", "Kyvornel",
]  # fmt: skip
CASE_SENSITIVE = re.MULTILINE | re.DOTALL
CASE_INSENSITIVE = re.IGNORECASE | re.MULTILINE | re.DOTALL


def spans(recognizer, text, flags=None):
    return [
        (text[r.start : r.end], r.score) for r in recognizer.analyze(text, None, regex_flags=flags)
    ]


# Organisation names.


def test_organization_shape():
    assert OrganizationNameRecognizer.__bases__ == (PatternRecognizer,)
    patterns = org_module._ORGANIZATION_NAME_PATTERNS
    assert [(p.name, p.regex, p.score) for p in patterns] == [
        ("ORGANIZATION (medium)", ORG_REGEX, 0.5)
    ]
    assert org_module._ORGANIZATION_NAME_CONTEXT == [
        "organization", "company", "perusahaan", "PT", "CV", "organisasi",
    ]  # fmt: skip
    en, id_ = OrganizationNameRecognizer("en"), OrganizationNameRecognizer()
    assert (en.supported_language, id_.supported_language) == ("en", "id")
    assert en.patterns is id_.patterns is patterns
    assert en.context is id_.context is org_module._ORGANIZATION_NAME_CONTEXT
    assert id_.supported_entities == ["ORGANIZATION"]


ORG_CASES = [
    ("capitalised-words", "PT Maju Bersama", ["PT Maju Bersama"]),
    ("all-capitals", "CV ABC", ["CV ABC"]),
    ("mixed-words", "PT Maju ABC Tbk", ["PT Maju ABC Tbk"]),
    ("in-sentence", "Saya bekerja di PT Maju Bersama sejak 2020.", ["PT Maju Bersama"]),
    ("two-names", "PT Maju dan CV Jaya Abadi", ["PT Maju", "CV Jaya Abadi"]),
    ("line-break", "PT\nMaju", ["PT\nMaju"]),
    ("hyphen-ends", "PT Maju-Jaya", ["PT Maju"]),
    # A name that stops fitting inside a word is taken to the word's end.
    ("word-end-capital", "PT DeLuna", ["PT DeLuna"]),
    ("word-end-after-capitals", "PT ABCdef Tbk", ["PT ABCdef"]),
    ("word-end-accent", "PT Café Nusa", ["PT Café"]),
    ("lower-case", "pt maju bersama", []),
    ("lower-case-name", "PT maju", []),
    ("single-capital", "PT A", []),
    ("glued-before", "APT Maju", []),
    ("two-blanks", "PT  Maju", []),
]


@pytest.mark.parametrize(
    "flags", [None, CASE_INSENSITIVE, CASE_SENSITIVE], ids=["default", "ignorecase", "case"]
)
@pytest.mark.parametrize("text,expected", [c[1:] for c in ORG_CASES], ids=[c[0] for c in ORG_CASES])
def test_organization_findings(text, expected, flags):
    results = spans(OrganizationNameRecognizer(), text, flags)
    assert results == [(name, 0.5) for name in expected]
    assert all(
        r.entity_type == "ORGANIZATION" for r in OrganizationNameRecognizer().analyze(text, None)
    )


@pytest.mark.parametrize(
    "text,expected",
    [
        ("lihat https://x.co/PT Maju Bersama, lalu PT Maju Bersama.", ["PT Maju Bersama"]),
        ("situs PT Maju.com dan PT Jaya", ["PT Jaya"]),
        ("https://example.com/docs?org=CV ABC", []),
        ("PT Maju https://example.com", ["PT Maju"]),
    ],
    ids=["starts-in-path", "glued-to-domain", "inside-query", "before-url"],
)
def test_organization_inside_url_is_dropped(text, expected):
    assert [s for s, _ in spans(OrganizationNameRecognizer(), text)] == expected


# Project names.


def test_project_class_values():
    assert ProjectNameRecognizer.__bases__ == (PatternRecognizer,)
    assert ProjectNameRecognizer._default_project_names == DEFAULT_NAMES
    assert ProjectNameRecognizer._context == ["Project", "project", "proyek"]
    assert ProjectNameRecognizer._deny_list is ProjectNameRecognizer._default_project_names


def test_project_instances():
    en, id_ = ProjectNameRecognizer("en"), ProjectNameRecognizer()
    assert (en.supported_language, id_.supported_language) == ("en", "id")
    assert id_.supported_entities == ["PROJECT"]
    assert id_.context == ["Project", "project", "proyek"]
    assert id_.deny_list == DEFAULT_NAMES
    assert [(p.name, p.score) for p in id_.PATTERNS] == [("Project (medium)", 0.5)]
    assert isinstance(id_.PATTERNS[0], Pattern)
    assert id_.patterns is id_.PATTERNS
    assert en.PATTERNS is not id_.PATTERNS


def test_additional_names_change_no_shared_list():
    recognizer = ProjectNameRecognizer(additional_project_names=["Zephyr"])
    assert ProjectNameRecognizer._default_project_names == DEFAULT_NAMES
    assert recognizer.deny_list == DEFAULT_NAMES
    generated = recognizer._generate_patterns(["Orion"])
    assert len(generated) == 1 and isinstance(generated[0], Pattern)
    assert ProjectNameRecognizer._default_project_names == DEFAULT_NAMES


PROJECT_CASES = [
    # (id, additional names, text, flags, expected (text, score) in order)
    ("project-word", None, "Project Alpha", None, [("Project Alpha", 0.5)]),
    ("project-e", None, "the Project E team", None, [("Project E", 0.5)]),
    ("project-eagle", None, "Project Eagle", None, [("Project Eagle", 0.5)]),
    ("project-alone", None, "the Project", None, []),
    ("project-digits", None, "Project 123", None, []),
    ("project-glued-digit", None, "Project Alpha2", None, []),
    ("project-full-stop", None, "Project Alpha.", None, [("Project Alpha", 0.5)]),
    ("lower-name-case-sensitive", None, "Project alpha", CASE_SENSITIVE, []),
    ("lower-name-ignorecase", None, "Project alpha", CASE_INSENSITIVE, [("Project alpha", 0.5)]),
    ("lower-both-default-flags", None, "project alpha", None, [("project alpha", 0.5)]),
    ("default-name", None, "pakai Quorvex", None, [("Quorvex", 0.5), ("Quorvex", 1.0)]),
    ("default-two-words", None, "Yavrek Quelbrix v2", None,
     [("Yavrek Quelbrix", 0.5), ("Yavrek Quelbrix", 1.0)]),
    ("default-glued-letter", None, "Quorvexs", None, []),
    ("default-glued-digit", None, "Quorvex2", None, []),
    ("default-glued-underscore", None, "Quorvex_x", None, []),
    ("deny-after-pattern", None, "Project Alpha uses Quorvex and Kyvornel", None,
     [("Project Alpha", 0.5), ("Quorvex", 0.5), ("Kyvornel", 0.5), ("Quorvex", 1.0), ("Kyvornel", 1.0)]),
    ("additional-pattern-only", ["Zephyr"], "tim Zephyr", None, [("Zephyr", 0.5)]),
    ("additional-glued", ["Zephyr"], "Zephyrs", None, []),
    ("longest-first", ["Alpha", "Alpha Beta"], "Alpha Beta", None, [("Alpha Beta", 0.5)]),
    ("longest-first-reversed", ["Alpha Beta", "Alpha"], "Alpha Beta", None,
     [("Alpha Beta", 0.5)]),
    ("shorter-alone", ["Alpha", "Alpha Beta"], "Alpha Gamma", None, [("Alpha", 0.5)]),
    # Names given by callers are literal text.
    ("literal-dot", ["A.B"], "A.B and AxB", None, [("A.B", 0.5)]),
    ("literal-dot-no-other-char", ["A.B"], "AxB", None, []),
    ("literal-paren", ["(Beta"], "see (Beta now", None, [("(Beta", 0.5)]),
    ("literal-paren-at-start", ["(Beta"], "(Beta", None, [("(Beta", 0.5)]),
    ("literal-paren-others-work", ["(Beta"], "Project Alpha and Zundrix", None,
     [("Project Alpha", 0.5), ("Zundrix", 0.5), ("Zundrix", 1.0)]),
    ("literal-star", ["x*"], "a x* b", None, [("x*", 0.5)]),
    ("literal-star-not-repeat", ["x*"], "a xxx b x", None, []),
    ("empty-name-ignored", [""], "Quorvex x", None, [("Quorvex", 0.5), ("Quorvex", 1.0)]),
    ("empty-list", [], "Velquora", None, [("Velquora", 0.5), ("Velquora", 1.0)]),
]


@pytest.mark.parametrize(
    "names,text,flags,expected", [c[1:] for c in PROJECT_CASES], ids=[c[0] for c in PROJECT_CASES]
)
def test_project_findings(names, text, flags, expected):
    recognizer = ProjectNameRecognizer(additional_project_names=names)
    assert spans(recognizer, text, flags) == expected
    assert all(r.entity_type == "PROJECT" for r in recognizer.analyze(text, None))


@pytest.mark.parametrize(
    "text,expected",
    [
        ("https://quorvex.example.com/docs dan Quorvex", [("Quorvex", 0.5), ("Quorvex", 1.0)]),
        ("lihat https://example.com/Zundrix/x lalu Zundrix", [("Zundrix", 0.5), ("Zundrix", 1.0)]),
        ("buka kyvornel.io sekarang", []),
        ("https://example.com/Project Alpha", []),
        # An e-mail domain is no URL span, so the name in it stays.
        ("mail budi@zundrix.id", [("zundrix", 0.5), ("zundrix", 1.0)]),
    ],
    ids=["in-host", "in-path", "bare-host", "starts-in-path", "email-domain-kept"],
)
def test_project_url_filter(text, expected):
    assert spans(ProjectNameRecognizer(), text) == expected


FILTER_TEXTS = [
    "PT Maju Bersama di https://maju.co.id/PT Jaya, CV ABC www.cv-abc.com/CV Abadi",
    "Project Alpha di https://x.io/Project Beta, Quorvex.io dan Quorvex; Kyvornel www.kyvornel.dev/Kyvornel",
    "tanpa URL: PT Maju, Project Gamma, Velquora, Ondravix Pemtal.",
    "mail budi.santoso@zundrix.id tentang Zundrix dan PT Zundrix Jaya",
]


@pytest.mark.parametrize("text", FILTER_TEXTS, ids=["orgs", "projects", "no-url", "email"])
def test_url_filter_equals_testing_each_finding(text):
    # The same patterns in a plain recognizer give the unfiltered findings.
    org = OrganizationNameRecognizer()
    project = ProjectNameRecognizer()
    plain_org = PatternRecognizer(
        supported_entity="ORGANIZATION", patterns=org.patterns, context=org.context
    )
    plain_project = PatternRecognizer(
        supported_entity="PROJECT",
        patterns=project.patterns,
        context=project.context,
        deny_list=project.deny_list,
    )
    for ours, plain in ((org, plain_org), (project, plain_project)):
        expected = [
            (r.start, r.end, r.score)
            for r in plain.analyze(text, None)
            if not overlaps_url(r.start, r.end, text)
        ]
        assert [(r.start, r.end, r.score) for r in ours.analyze(text, None)] == expected


def test_text_without_urls_keeps_every_finding():
    text = "tanpa URL: PT Maju, Project Gamma, Velquora, Ondravix Pemtal."
    assert spans(OrganizationNameRecognizer(), text) == [("PT Maju", 0.5)]
    assert spans(ProjectNameRecognizer(), text) == [
        ("Project Gamma", 0.5),
        ("Velquora", 0.5),
        ("Ondravix Pemtal", 0.5),
        ("Velquora", 1.0),
        ("Ondravix Pemtal", 1.0),
    ]


@pytest.mark.parametrize("language", ["id", "en"])
@pytest.mark.parametrize(
    "text",
    [
        "Minyak cendana harum sekali.",
        "Erupsi Merapi pagi ini.",
        "Please bring an atlas to class.",
        "Kirim ke Jl. Cendana No. 90, Jakarta.",
        "I met with the Komodo project team at Jl. Cendana 8.",
    ],
)
def test_common_words_and_places_are_no_projects(text, language):
    found = TextAnalyzer().analyze(text, language=language, entities=["PROJECT"])
    # "project team" is the word Project and a word after it, found under the default flags,
    # which ignore case; no known project name is found.
    assert [text[r.start : r.end] for r in found] in ([], ["project team"])

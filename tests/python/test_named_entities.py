"""Names, places, dates and groups found by the language pipeline's entity model, through
the text analyzer and the anonymizer."""

import subprocess
import sys
import threading

import pytest
import spacy.language

from import_blocker import prelude
from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer
from zuvo_privacy.pii_detector.recognizer import KTPRecognizer
from zuvo_privacy.pii_detector.text_analyzer import EntityRecognizer
from zuvo_privacy.pii_detector.utils import spacy_model_loader as loader

NAMED_TYPES = {"PERSON", "LOCATION", "NRP", "DATE_TIME", "ORGANIZATION"}


@pytest.fixture(scope="module")
def analyzer():
    return TextAnalyzer()


def named(results, text):
    return [(r.entity_type, text[r.start:r.end]) for r in sorted(results, key=lambda r: r.start)
            if r.entity_type in NAMED_TYPES]


@pytest.mark.parametrize(
    "language, text, expected",
    [
        ("en", "My name is John Smith and I live in London",
         [("PERSON", "John Smith"), ("LOCATION", "London")]),
        ("id", "Nama saya Budi Santoso, tinggal di Bandung",
         [("PERSON", "Budi Santoso"), ("LOCATION", "Bandung")]),
        ("id", "Halo kak, terima kasih", []),
        ("id", "Pak Joko dan Bapak Rahmat Hidayat sudah datang",
         [("PERSON", "Joko"), ("PERSON", "Rahmat Hidayat")]),
        ("id", "Terima kasih Kak Rina, paketnya sudah sampai", [("PERSON", "Rina")]),
        ("id", "Nama: Budi Santoso\nAlamat: Jl. Ahmad Yani No. 12, Surabaya",
         [("PERSON", "Budi Santoso"), ("LOCATION", "Jl. Ahmad Yani"), ("LOCATION", "Surabaya")]),
    ],
    ids=["english", "indonesian", "greeting", "honorifics", "missed-after-honorific", "form"],
)
def test_names_and_places(analyzer, language, text, expected):
    assert named(analyzer.analyze(text, language=language), text) == expected


def test_findings_score_and_explanation(analyzer):
    text = "Budi Santoso works for Microsoft in Jakarta"
    results = analyzer.analyze(text, language="en", score_threshold=0)
    by_type = {r.entity_type: r for r in results if r.entity_type in NAMED_TYPES}
    person = by_type["PERSON"]
    assert person.score == 0.85
    assert person.analysis_explanation.recognizer == "SpacyRecognizer"
    assert person.analysis_explanation.textual_explanation == (
        "Identified as PERSON by the entity recognizer of en_core_web_sm (label PERSON)")
    # Organisations fall below the default threshold: "PT"/"CV" names are another
    # recognizer's.
    assert by_type["ORGANIZATION"].score == pytest.approx(0.34)
    assert "ORGANIZATION" not in {r.entity_type for r in analyzer.analyze(text, language="en")}


class Calls:
    def __init__(self):
        self.count = 0


@pytest.fixture
def model_calls(analyzer, monkeypatch):
    """Counts the texts the spaCy pipeline is asked to read."""
    nlp = loader.load_spacy_model()
    calls = Calls()
    real = type(nlp).make_doc

    def make_doc(self, text):
        calls.count += 1
        return real(self, text)

    monkeypatch.setattr(type(nlp), "make_doc", make_doc)
    return calls


@pytest.mark.parametrize(
    "entities, reads",
    [(None, True), ([], True), (["ID_KTP"], False), (["ID_KTP", "EMAIL_ADDRESS"], False),
     (["ID_KTP", "PERSON"], True), (["DATE_TIME"], True)],
)
def test_the_model_runs_only_for_types_it_gives(analyzer, model_calls, entities, reads):
    text = "NIK Budi Santoso 3201014101900001"
    results = analyzer.analyze(text, entities=entities)
    assert model_calls.count == (1 if reads else 0)
    if not entities or "ID_KTP" in entities:
        assert "ID_KTP" in {r.entity_type for r in results}


def test_a_second_analyzer_shares_the_loaded_model():
    assert loader.load_spacy_model() is loader.load_spacy_model()
    assert isinstance(loader.load_spacy_model(), spacy.language.Language)
    TextAnalyzer()
    nlp = loader.load_spacy_model()
    TextAnalyzer()
    assert loader.load_spacy_model() is nlp


def test_the_package_imports_without_spacy():
    code = prelude() + ("import sys; import zuvo_privacy.pii_detector; "
                        "print('spacy' in sys.modules)")
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         timeout=300, check=True)
    assert run.stdout.strip() == "False"


def test_long_text_without_breaks_is_read_in_pieces(analyzer):
    # Longer than one piece for the model, with no line break: every name is still found.
    rows = [f"Budi Santoso tinggal di Bandung nomor {i}." for i in range(1200)]
    text = " ".join(rows)
    found = named(analyzer.analyze(text, entities=["PERSON"]), text)
    assert found.count(("PERSON", "Budi Santoso")) >= 1150


def test_lone_surrogate_keeps_offsets(analyzer):
    text = "\ud800 My name is John Smith"
    assert named(analyzer.analyze(text, language="en"), text) == [("PERSON", "John Smith")]


class EntityReader(EntityRecognizer):
    """A caller's recognizer that reports the pipeline's entities as they are given."""

    def __init__(self):
        super().__init__(supported_entities=["PERSON", "ID_KTP"], supported_language="en")
        self.seen = []

    def analyze(self, text, entities, nlp_artifacts=None):
        self.seen = [(e.label_, e.start_char, e.end_char, e.text) for e in nlp_artifacts.entities]
        return []


def test_callers_recognizers_see_the_entities():
    reader = EntityReader()
    analyzer = TextAnalyzer(additional_recognizers=[reader])
    analyzer.analyze("John Smith lives in London", language="en")
    assert reader.seen == [("PERSON", 0, 10, "John Smith"), ("GPE", 20, 26, "London")]
    analyzer.analyze("John Smith lives in London", language="en", entities=["ID_KTP"])
    assert reader.seen == []


def test_threads_share_one_analyzer_with_entities(analyzer):
    texts = [f"Halo, saya Budi Santoso dari Bandung, NIK 32010141019{i:05d}." for i in range(40)]
    texts += [f"My name is John Smith and I live in London, ticket {i}." for i in range(40)]
    expected = [named(analyzer.analyze(t, language="en" if t.startswith("My") else "id"), t)
                for t in texts]
    got = [None] * len(texts)
    errors = []

    def work(start):
        try:
            for i in range(start, len(texts), 8):
                t = texts[i]
                got[i] = named(analyzer.analyze(t, language="en" if t.startswith("My") else "id"), t)
        except Exception as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert got == expected
    assert expected[0] == [("PERSON", "Budi Santoso"), ("LOCATION", "Bandung")]


@pytest.mark.parametrize("fake", [False, True], ids=["placeholders", "fake_values"])
def test_names_and_places_round_trip(analyzer, fake):
    anonymizer = TextAnonymizer(analyzer, add_default_faker_operators=fake)
    text = ("Halo kak, saya Budi Santoso dari Bandung. NIK saya 3201014101900001.\n"
            "Mohon sampaikan ke Pak Joko ya.")
    out = anonymizer.anonymize(text)
    for value in ("Budi Santoso", "Bandung", "Joko", "3201014101900001"):
        assert value not in out
    assert anonymizer.deanonymize(out) == text
    assert set(anonymizer.anonymizer_mapping) >= {"PERSON", "LOCATION", "ID_KTP"}
    # The same person gets the same replacement later.
    again = anonymizer.anonymize("Budi Santoso lagi")
    assert again.startswith(anonymizer.anonymizer_mapping["PERSON"]["Budi Santoso"])


def test_a_pattern_recognizer_alone_still_works():
    text = "NIK 3201014101900001 Budi"
    assert [r.entity_type for r in KTPRecognizer().analyze(text, ["ID_KTP"])] == ["ID_KTP"]

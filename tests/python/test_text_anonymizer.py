"""The text anonymizer: one-pass rebuild from the cumulative mapping, URLs,
restoration, operators, and use from several threads."""

import re
import threading

import pytest

from zuvo_privacy.pii_detector import text_anonymizer
from zuvo_privacy.pii_detector.analyzer import BaseTextAnalyzer
from zuvo_privacy.pii_detector.constants import RecognizerResult
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer
from zuvo_privacy.pii_detector.text_anonymizer import (
    AnonymizerEngine, ConflictResolutionStrategy, OperatorConfig, TextAnonymizer)
from zuvo_privacy.pii_detector.utils.deanonymizer_mapping import DeanonymizerMapping


@pytest.fixture(scope="module")
def analyzer():
    return TextAnalyzer()


class WordAnalyzer(BaseTextAnalyzer):
    """Finds the given words (case ignored, whole words) as their entity types,
    plus any analyzer's findings."""

    def __init__(self, words, inner=None):
        self.words, self.inner, self.calls = words, inner, []

    def analyze(self, text, language="id", **kwargs):
        self.calls.append(dict(text=text, language=language, **kwargs))
        out = list(self.inner.analyze(text=text, language=language, **kwargs)) if self.inner else []
        for entity_type, word in self.words:
            for m in re.finditer(r"(?<!\w)" + re.escape(word) + r"(?!\w)", text, re.IGNORECASE):
                out.append(RecognizerResult(entity_type, m.start(), m.end(), 0.9))
        return out


class SpanAnalyzer(BaseTextAnalyzer):
    def __init__(self, spans):
        self.spans = spans

    def analyze(self, text, **kwargs):
        return [RecognizerResult(t, s, e, 0.9) for t, s, e in self.spans]


PEOPLE = [("PERSON", w) for w in ("Alice", "Bob", "Carol")]


def test_worked_example():
    t = TextAnonymizer(WordAnalyzer(PEOPLE))
    steps = [
        ("anonymize", "Alice met Bob. Then alice left.", "<PERSON_1> met <PERSON_2>. Then <PERSON_1> left."),
        ("anonymize", "Carol and Alice", "<PERSON_3> and <PERSON_1>"),
        ("deanonymize", "<PERSON_3> and <PERSON_1>", "Carol and Alice"),
        ("deanonymize", "<PERSON_1> met <PERSON_2>. Then <PERSON_1> left.", "Alice met Bob. Then Alice left."),
    ]
    for op, text, expected in steps:
        assert getattr(t, op)(text) == expected
    assert t.deanonymizer_mapping == {"PERSON": {"<PERSON_1>": "Alice", "<PERSON_2>": "Bob", "<PERSON_3>": "Carol"}}
    assert t.anonymizer_mapping == {"PERSON": {"Alice": "<PERSON_1>", "Bob": "<PERSON_2>", "Carol": "<PERSON_3>"}}


@pytest.mark.parametrize("recorded,text,expected", [
    (["Budi"], "BUDI, budi (Budi) Budiman Budi_2", "<P_1>, <P_1> (<P_1>) Budiman Budi_2"),
    (["Budi", "Budi Santoso"], "Budi Santoso dan Budi", "<P_2> dan <P_1>"),
    (["a+b (c)."], "x a+b (c). aab (c)y", "x <P_1> aab (c)y"),
])
def test_recorded_originals_replaced_later_without_findings(recorded, text, expected):
    store = DeanonymizerMapping({"P": {f"<P_{i + 1}>": v for i, v in enumerate(recorded)}})
    t = TextAnonymizer(SpanAnalyzer([]), deanonymizer_mapping=store)
    assert t.anonymize(text) == expected


def test_chained_replacement_mended():
    # A later original must not match inside an inserted replacement.
    store = DeanonymizerMapping({"PERSON": {"Michael Brown": "Budi Santoso", "Smith": "Michael"}})
    t = TextAnonymizer(SpanAnalyzer([]), deanonymizer_mapping=store)
    out = t.anonymize("Budi Santoso and Michael")
    assert out == "Michael Brown and Smith"
    assert t.deanonymize(out) == "Budi Santoso and Michael"


def test_replacement_written_literally():
    t = TextAnonymizer(WordAnalyzer([("X", "kode")]),
                       operators={"X": OperatorConfig("replace", {"new_value": r"\1\g<0>"})},
                       skip_format_duplicates=None)
    assert t.anonymize("kode a") == r"\1\g<0> a"


def test_organisation_and_project_kept_inside_urls():
    words = [("ORGANIZATION", "majubersama"), ("PROJECT", "velquora"), ("PERSON", "budi")]
    t = TextAnonymizer(WordAnalyzer(words))
    text = "budi dari majubersama, velquora: https://majubersama.co.id/velquora/budi"
    out = t.anonymize(text)
    assert out == "<PERSON_1> dari <ORGANIZATION_1>, <PROJECT_1>: https://majubersama.co.id/velquora/<PERSON_1>"
    assert t.deanonymize(out) == text
    assert text_anonymizer._URL_PRESERVED_ENTITY_TYPES == {"ORGANIZATION", "PROJECT"}
    assert type(text_anonymizer._URL_PRESERVED_ENTITY_TYPES) is set


def test_shared_replacement_keeps_every_original_replaced():
    # Both accounts mask to one text: neither stays in clear; the first is restored.
    ops = {"BANK_ACCOUNT": OperatorConfig("mask", {"chars_to_mask": 6, "masking_char": "*", "from_end": False})}
    t = TextAnonymizer(SpanAnalyzer([("BANK_ACCOUNT", 0, 10), ("BANK_ACCOUNT", 15, 25)]), operators=ops)
    out = t.anonymize("1111117890 dan 2222227890")
    assert out == "******7890 dan ******7890"
    assert t.deanonymize("******7890") == "1111117890"
    assert TextAnonymizer(SpanAnalyzer([]), deanonymizer_mapping=t._deanonymizer_mapping).anonymize(
        "2222227890") == "******7890"


# Findings of different types that overlap, given explicitly: every character
# of every finding is replaced once and the restored text is the original.
OVERLAPS = {
    "partial": ("Budi Santoso Group", [("PERSON", 0, 12), ("ORGANIZATION", 5, 18)],
                "<PERSON_1><ORGANIZATION_1>",
                {"PERSON": {"<PERSON_1>": "Budi Santoso"}, "ORGANIZATION": {"<ORGANIZATION_1>": " Group"}}),
    "partial_listed_later_first": ("Budi Santoso Group", [("ORGANIZATION", 5, 18), ("PERSON", 0, 12)],
                                   "<PERSON_1><ORGANIZATION_1>",
                                   {"PERSON": {"<PERSON_1>": "Budi Santoso"},
                                    "ORGANIZATION": {"<ORGANIZATION_1>": " Group"}}),
    "account_over_phone": ("no 081234567890123 ya", [("PHONE_NUMBER", 3, 15), ("BANK_ACCOUNT", 6, 18)],
                           "no <PHONE_NUMBER_1><BANK_ACCOUNT_1> ya",
                           {"PHONE_NUMBER": {"<PHONE_NUMBER_1>": "081234567890"},
                            "BANK_ACCOUNT": {"<BANK_ACCOUNT_1>": "123"}}),
    "contained": ("Budi Santoso Group", [("ORGANIZATION", 0, 18), ("PERSON", 5, 12)],
                  "<ORGANIZATION_1>", {"ORGANIZATION": {"<ORGANIZATION_1>": "Budi Santoso Group"}}),
    "touching": ("BudiSantoso", [("PERSON", 0, 4), ("ORGANIZATION", 4, 11)],
                 "<PERSON_1><ORGANIZATION_1>",
                 {"PERSON": {"<PERSON_1>": "Budi"}, "ORGANIZATION": {"<ORGANIZATION_1>": "Santoso"}}),
    "chain_of_three": ("aaaa bbbb cccc", [("A", 0, 7), ("B", 5, 12), ("C", 10, 14)],
                       "<A_1><B_1><C_1>",
                       {"A": {"<A_1>": "aaaa bb"}, "B": {"<B_1>": "bb cc"}, "C": {"<C_1>": "cc"}}),
}


@pytest.mark.parametrize("name", OVERLAPS)
def test_overlapping_findings_restore_exactly(name):
    text, spans, expected, mapping = OVERLAPS[name]
    t = TextAnonymizer(SpanAnalyzer(spans))
    out = t.anonymize(text)
    assert out == expected
    assert t.deanonymizer_mapping == mapping
    assert t.deanonymize(out) == text


@pytest.mark.parametrize("text,hidden", [
    ("Hubungi https://facebook.com/budi.santoso@example.com ya", ["budi.santoso", "example.com"]),
    ("Budi Santoso, rekening BCA 1234567890, hp 081234567890", ["Santoso", "1234567890", "4567890"]),
])
def test_analyzer_output_restores_exactly(analyzer, text, hidden):
    t = TextAnonymizer(WordAnalyzer([("PERSON", "Budi Santoso"), ("ORGANIZATION", "Santoso, rekening")],
                                    inner=analyzer))
    out = t.anonymize(text)
    for value in hidden:
        assert value not in out
    assert t.deanonymize(out) == text


def test_finding_glued_to_a_word_is_replaced():
    t = TextAnonymizer(SpanAnalyzer([("ID_KTP", 3, 19)]))
    out = t.anonymize("NIK3201014101900001.")
    assert out == "NIK<ID_KTP_1>."
    assert t.deanonymize(out) == "NIK3201014101900001."


def test_redacted_finding_is_removed_and_not_recorded():
    t = TextAnonymizer(SpanAnalyzer([("PIN", 4, 8)]), operators={"PIN": OperatorConfig("redact")})
    assert t.anonymize("pin 4321 ok") == "pin  ok"
    assert t.deanonymizer_mapping == {}
    t._analyzer = SpanAnalyzer([])
    assert t.anonymize("a b c") == "a b c"  # an empty value never matches anywhere


def test_engine_must_give_one_item_per_finding():
    class Dropping(AnonymizerEngine):
        def anonymize(self, text, analyzer_results, operators=None):
            result = super().anonymize(text, analyzer_results, operators)
            result.items.pop()
            return result

    t = TextAnonymizer(WordAnalyzer(PEOPLE), anonymizer_engine=Dropping())
    with pytest.raises(ValueError, match="different number"):
        t.anonymize("Alice and Bob")
    assert t.deanonymizer_mapping == {}  # nothing recorded on failure


def test_fresh_instance_and_reset():
    t = TextAnonymizer(WordAnalyzer(PEOPLE), skip_format_duplicates=None, operators={})
    assert t.skip_format_duplicates is True
    assert t.deanonymize("<PERSON> x") == "<PERSON> x"
    assert t.anonymize("nobody here") == "nobody here"
    t.anonymize("Alice")
    old = t._deanonymizer_mapping
    t.reset_deanonymizer_mapping()
    assert t.deanonymizer_mapping == {} and t.anonymizer_mapping == {}
    assert t._deanonymizer_mapping.skip_format_duplicates is True
    assert old.data == {"PERSON": {"<PERSON>": "Alice"}}


@pytest.mark.parametrize("kwargs,expected", [
    ({}, False), ({"skip_format_duplicates": None, "operators": {}}, True),
    ({"skip_format_duplicates": None}, False),
    ({"skip_format_duplicates": None, "add_default_faker_operators": True}, False),
    ({"operators": {}}, False),
])
def test_skip_format_duplicates_default(kwargs, expected):
    assert TextAnonymizer(SpanAnalyzer([]), **kwargs).skip_format_duplicates is expected


def test_operator_management():
    mine = {"PERSON": OperatorConfig("replace", {"new_value": "X"})}
    t = TextAnonymizer(SpanAnalyzer([]))
    t.remove_all_operators()
    assert t.operators is None
    t.add_operators(mine)
    assert t.operators is mine
    t.add_operators({"LOCATION": OperatorConfig("redact")})
    assert set(mine) == {"PERSON", "LOCATION"}
    t.remove_all_operators()
    assert mine == {} and t.operators is mine
    faker = TextAnonymizer(SpanAnalyzer([]), operators=mine, add_default_faker_operators=True)
    assert len(faker.operators) == 34 and faker.operators["PERSON"].operator_name == "custom"


def test_analyzer_receives_keywords():
    a = WordAnalyzer([])
    TextAnonymizer(a).anonymize("x", entities=["PERSON"], language="en", allow_list=["y"], extra=1)
    assert a.calls == [dict(text="x", entities=["PERSON"], language="en", score_threshold=0.46,
                            allow_list=["y"], allow_list_match="exact", regex_flags=26, extra=1)]


def test_engine_operators_and_strategies():
    engine = AnonymizerEngine()
    text = "id 12345678 ok"
    results = [RecognizerResult("NUM", 3, 11, 0.9)]
    table = [
        (None, "id <NUM> ok"),
        ({"DEFAULT": OperatorConfig("replace", {"new_value": "X"})}, "id X ok"),
        ({"NUM": OperatorConfig("mask", {"chars_to_mask": 4, "masking_char": "#", "from_end": True})}, "id 1234#### ok"),
        ({"NUM": OperatorConfig("hash", {"hash_type": "sha256"})},
         "id ef797c8118f02dfb649607dd5d3f8c7623048c9c063d532cc95c5ed7a898a64f ok"),
        ({"NUM": OperatorConfig("custom", {"lambda": lambda s: s[::-1]})}, "id 87654321 ok"),
    ]
    for operators, expected in table:
        result = engine.anonymize(text, results, operators=operators)
        assert result.text == expected
        assert [(i.start, i.entity_type) for i in result.items] == [(3, "NUM")]
    with pytest.raises(ValueError):
        engine.anonymize(text, results, operators={"NUM": OperatorConfig("nope")})
    with pytest.raises(ZeroDivisionError):
        engine.anonymize(text, results, operators={"NUM": OperatorConfig("custom", {"lambda": lambda s: 1 / 0})})
    overlapping = [RecognizerResult("A", 0, 5, 0.5), RecognizerResult("B", 3, 8, 0.6)]
    cut = engine._remove_conflicts_and_get_text_manipulation_data(
        overlapping, ConflictResolutionStrategy.REMOVE_INTERSECTIONS)
    assert [(r.entity_type, r.start, r.end) for r in cut] == [("A", 0, 3), ("B", 3, 8)]
    merged = engine._merge_entities_with_whitespace_between(
        "Budi  Santoso", [RecognizerResult("P", 0, 4, 0.4), RecognizerResult("P", 6, 13, 0.8)])
    assert [(r.start, r.end, r.score) for r in merged] == [(0, 13, 0.8)]



@pytest.mark.parametrize("operators, message", [
    ({"NUM": 5}, "the operator for 'NUM' must be an OperatorConfig"),
    ({"NUM": "replace"}, "the operator for 'NUM' must be an OperatorConfig"),
    ({"NUM": OperatorConfig("redact"), "ID_KTP": {"operator_name": "replace"}},
     "the operator for 'ID_KTP' must be an OperatorConfig"),
    ([("NUM", OperatorConfig("redact"))],
     "operators must be a dict of entity type to OperatorConfig or None"),
], ids=["int", "str", "dict_value", "list"])
def test_operators_of_the_wrong_type_raise_type_error(operators, message):
    results = [RecognizerResult("NUM", 3, 11, 0.9)]
    with pytest.raises(TypeError, match=f"^{re.escape(message)}$"):
        AnonymizerEngine().anonymize("id 12345678 ok", results, operators=operators)
    with pytest.raises(TypeError, match=f"^{re.escape(message)}$"):
        TextAnonymizer(SpanAnalyzer([("NUM", 3, 11)]), operators=operators).anonymize("id 12345678 ok")

SAMPLES = {
    "id": ("Nama saya Budi Santoso, NIK 3201014101900001, NPWP 01.234.567.8-901.000. "
           "Rekan saya Siti Rahmawati (NIK 3174055505850002) dan Agus. Hubungi 0812-3456-7890 atau "
           "budi.santoso@contoh.co.id, profil https://www.linkedin.com/in/budi-s. Gaji ditransfer ke "
           "rekening 1234567890 di PT Maju Bersama untuk Project Velquora; lihat "
           "https://majubersama.co.id/velquora. Salam, Budi Santoso dan SITI RAHMAWATI."),
    "en": ("My name is Michael Brown and my colleague is Sarah Johnson. Email michael.brown@example.com "
           "or call +1 212 555 0143. Card 4111 1111 1111 1111, IBAN GB82 WEST 1234 5698 7654 32. "
           "We work at PT Sinar Jaya on Project Phoenix, see https://sinarjaya.id/phoenix. "
           "Michael Brown, Sarah Johnson and Kevin."),
}
NAMES = {"id": ["Budi Santoso", "Siti Rahmawati", "Agus"],
         "en": ["Michael Brown", "Sarah Johnson", "Kevin"]}


@pytest.mark.parametrize("fake", [False, True], ids=["placeholders", "fake_values"])
@pytest.mark.parametrize("language", ["id", "en"])
def test_round_trip_on_real_analyzer(analyzer, language, fake):
    people = WordAnalyzer([("PERSON", n) for n in NAMES[language]], inner=analyzer)
    t = TextAnonymizer(people, add_default_faker_operators=fake)
    text = SAMPLES[language]
    found = people.analyze(text=text, language=language)
    out = t.anonymize(text, language=language)
    for r in found:
        value = text[r.start:r.end]
        if r.entity_type in ("ORGANIZATION", "PROJECT") and "://" + value.lower() in text.lower():
            continue
        # Nothing found stays in clear (the URL parts of kept links aside).
        assert not re.search(r"(?<!\w)" + re.escape(value) + r"(?!\w)",
                             re.sub(r"https?://\S+", "", out), re.IGNORECASE), r.entity_type
    assert t.deanonymize(out) == text.replace("SITI RAHMAWATI", "Siti Rahmawati")
    # The same replacement in a later call, also where nothing is found.
    again = TextAnonymizer(SpanAnalyzer([]), deanonymizer_mapping=t._deanonymizer_mapping)
    first = NAMES[language][0]
    assert again.anonymize(f"({first})") == f"({t.anonymizer_mapping['PERSON'][first]})"
    assert t.anonymize(text, language=language) == out


def test_threads_share_one_anonymizer(analyzer):
    t = TextAnonymizer(analyzer, add_default_faker_operators=True)
    texts = [f"NIK 32010141019{i:05d} rekening {1000000000 + i}" for i in range(200)]
    outs = {}

    def work(chunk):
        for text in chunk:
            outs[text] = t.anonymize(text)

    threads = [threading.Thread(target=work, args=(texts[i::4],)) for i in range(4)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    mapping = t.deanonymizer_mapping
    assert sum(len(v) for v in mapping.values()) == 400
    for text, out in outs.items():
        assert t.deanonymize(out) == text

"""The Flair recognizer on a real, tiny Flair tagger built here, and on fixed predictions.

The tagger is a SequenceTagger on OneHotEmbeddings without RNN or CRF, trained for a few
steps on one sentence. Without an RNN each word's tag depends on that word alone, so the
trained words keep their labels in any text made of them: "Budi Santoso" is PER,
"Bandung" LOC, "Orvane" ORG, "tinggal", "di" and "bersama" are outside every entity.
"""

import asyncio
import logging
import threading

import pytest
import torch
from flair.data import Corpus, Sentence
from flair.datasets import FlairDatapointDataset
from flair.embeddings import OneHotEmbeddings
from flair.models import SequenceTagger

from zuvo_privacy.pii_detector import TextAnalyzer
from zuvo_privacy.pii_detector.constants import Entities
from zuvo_privacy.pii_detector.recognizer import flair_recognizer as module
from zuvo_privacy.pii_detector.recognizer.flair_recognizer import FlairRecognizer

TRAINING_TEXT = "Budi Santoso tinggal di Bandung bersama Orvane"
LOGGER = "zuvo_privacy.pii_detector.recognizer.flair_recognizer"
FAILED = "Error during Flair model prediction: "


def _training_sentence():
    sentence = Sentence(TRAINING_TEXT)
    sentence[0:2].add_label("ner", "PER")
    sentence[4:5].add_label("ner", "LOC")
    sentence[6:7].add_label("ner", "ORG")
    return sentence


@pytest.fixture(scope="session")
def tagger_path(tmp_path_factory):
    torch.manual_seed(7)
    sentence = _training_sentence()
    data = FlairDatapointDataset([sentence])
    corpus = Corpus(train=data, dev=data, test=data, sample_missing_splits=False)
    tagger = SequenceTagger(
        hidden_size=8,
        embeddings=OneHotEmbeddings.from_corpus(corpus, embedding_length=8, min_freq=1),
        tag_dictionary=corpus.make_label_dictionary("ner", add_unk=False),
        tag_type="ner", use_crf=False, use_rnn=False, reproject_embeddings=False,
    )
    optimizer = torch.optim.Adam(tagger.parameters(), lr=0.1)
    for _ in range(30):
        optimizer.zero_grad()
        sentence.clear_embeddings()
        loss, _ = tagger.forward_loss([sentence])
        loss.backward()
        optimizer.step()
    path = tmp_path_factory.mktemp("flair") / "tagger.pt"
    tagger.save(path)
    return path


@pytest.fixture(scope="session")
def tagger(tagger_path):
    return SequenceTagger.load(tagger_path)


class FixedTagger:
    """Stands in for a tagger: labels the spans it was given, with their scores."""

    def __init__(self, spans=(), error=None):
        self.spans = spans  # (first token, end token, label, score)
        self.error = error
        self.calls = 0

    def predict(self, sentence):
        self.calls += 1
        if self.error is not None:
            raise self.error
        for first, end, label, score in self.spans:
            sentence[first:end].add_label("ner", label, score)


def found(results, text):
    return [(r.entity_type, text[r.start:r.end]) for r in results]


# --- the class and its module ------------------------------------------------


def test_class_attributes_and_module_names():
    assert FlairRecognizer.__mro__[1] is module.EntityRecognizer
    assert FlairRecognizer.ENTITIES == [Entities.LOCATION, Entities.PERSON,
                                        Entities.ORGANIZATION_NAME]
    assert all(type(e) is Entities for e in FlairRecognizer.ENTITIES)
    assert FlairRecognizer.DEFAULT_EXPLANATION == (
        "Identified as {} by Flair's Named Entity Recognition")
    assert FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS == [
        ({Entities.LOCATION}, {"LOC", "LOCATION"}),
        ({Entities.PERSON}, {"PER", "PERSON"}),
        ({Entities.ORGANIZATION_NAME}, {"ORG"}),
    ]
    assert FlairRecognizer.MODEL_LANGUAGES == {"en": "flair/ner-english-large",
                                               "id": "flair/ner-english-large"}
    assert FlairRecognizer.PRESIDIO_EQUIVALENCES == {
        "PER": Entities.PERSON, "LOC": Entities.LOCATION, "ORG": Entities.ORGANIZATION_NAME}
    assert isinstance(FlairRecognizer.MODEL_CACHE, dict)
    operations = [n for n in vars(FlairRecognizer) if callable(getattr(FlairRecognizer, n))]
    assert operations == ["__init__", "load", "get_supported_entities", "analyze",
                          "_convert_to_recognizer_result", "build_flair_explanation",
                          "_load_model", "_check_label"]
    assert isinstance(vars(FlairRecognizer)["_check_label"], staticmethod)
    assert (module.Sentence, module.SequenceTagger) == (Sentence, SequenceTagger)
    assert module.Span.__module__ == "flair.data"
    assert module.logger.name == LOGGER
    assert FlairRecognizer.__module__ == LOGGER


def test_construction_defaults_share_the_class_lists(tagger):
    r = FlairRecognizer(model=tagger)
    assert r.check_label_groups is FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS
    assert r.model is tagger
    assert r.get_supported_entities() == ["LOCATION", "PERSON", "ORGANIZATION"]
    assert (r.name, r.supported_language, r.context) == ("Flair Recognizer", "en", [])
    assert r.load() is None
    groups = [({"PERSON"}, {"PER"})]
    r = FlairRecognizer(supported_language="id", supported_entities=["PERSON"],
                        check_label_groups=groups, model=tagger)
    assert r.check_label_groups is groups
    assert (r.supported_entities, r.supported_language) == (["PERSON"], "id")
    assert FlairRecognizer(supported_entities=[], check_label_groups=(), model=tagger
                           ).check_label_groups is FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS


# --- loading ---------------------------------------------------------------


@pytest.fixture
def local_models(tagger_path, monkeypatch):
    """A subclass whose languages name the tagger built here, with its own cache, and a
    record of every load."""
    loads = []
    real_load = SequenceTagger.load

    class Loader:
        @staticmethod
        def load(identifier):
            loads.append(identifier)
            return real_load(identifier)

    monkeypatch.setattr(module, "SequenceTagger", Loader)

    class Local(FlairRecognizer):
        MODEL_LANGUAGES = {"en": str(tagger_path), "id": str(tagger_path), "xx": ""}
        MODEL_CACHE = {}

    return Local, loads


def test_one_load_per_model_identifier(local_models, tagger_path):
    Local, loads = local_models
    english = Local()
    indonesian = Local(supported_language="id")
    assert loads == [str(tagger_path)]
    assert indonesian.model is english.model is Local.MODEL_CACHE[str(tagger_path)]
    assert found(indonesian.analyze("Budi Santoso di Bandung", None), "Budi Santoso di Bandung"
                 ) == [("LOCATION", "Bandung"), ("PERSON", "Budi Santoso")]


def test_threads_building_recognizers_at_once_load_the_model_once(local_models, tagger_path):
    Local, loads = local_models
    start = threading.Barrier(8)
    built = []

    def work():
        start.wait()
        built.append(Local())

    threads = [threading.Thread(target=work) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert loads == [str(tagger_path)]
    assert len(built) == 8 and len({id(r.model) for r in built}) == 1


@pytest.mark.parametrize("language", ["fr", "xx", None])
def test_language_without_a_model_is_refused_before_anything_loads(local_models, language):
    Local, loads = local_models
    with pytest.raises(ValueError) as error:
        Local(supported_language=language)
    assert str(error.value) == f"Unsupported language: {language}"
    assert loads == [] and Local.MODEL_CACHE == {}


def test_a_given_model_needs_no_language_model(local_models, tagger):
    Local, loads = local_models
    r = Local(supported_language="fr", model=tagger)
    assert (r.model, r.supported_language, loads, Local.MODEL_CACHE) == (tagger, "fr", [], {})


def test_load_errors_reach_the_caller_and_nothing_is_cached(tmp_path):
    broken = tmp_path / "broken.pt"
    broken.write_bytes(b"not a tagger")

    class Broken(FlairRecognizer):
        MODEL_LANGUAGES = {"en": str(broken)}
        MODEL_CACHE = {}

    with pytest.raises(Exception) as error:
        Broken()
    assert "Unsupported language" not in str(error.value)
    assert Broken.MODEL_CACHE == {}


# --- analysis on the trained tagger -------------------------------------------


@pytest.mark.parametrize(
    "text, entities, expected",
    [
        (TRAINING_TEXT, None,
         [("LOCATION", "Bandung"), ("PERSON", "Budi Santoso"), ("ORGANIZATION", "Orvane")]),
        ("Orvane bersama Budi Santoso di Bandung", [],
         [("LOCATION", "Bandung"), ("PERSON", "Budi Santoso"), ("ORGANIZATION", "Orvane")]),
        ("  Bandung,  Orvane!\n\nBudi Santoso tinggal di Bandung.", ["ORGANIZATION", "LOCATION"],
         [("ORGANIZATION", "Orvane"), ("LOCATION", "Bandung"), ("LOCATION", "Bandung")]),
        (TRAINING_TEXT, ["PERSON", "PERSON"], [("PERSON", "Budi Santoso")] * 2),
        (TRAINING_TEXT, ["EMAIL_ADDRESS"], []),
        ("tinggal di bersama", None, []),
        ("", None, []),
    ],
    ids=["defaults", "empty_request", "offsets_in_caller_text", "repeated", "unsupported",
         "nothing", "empty_text"],
)
def test_trained_tagger_finds_its_words(tagger, text, entities, expected):
    results = FlairRecognizer(model=tagger).analyze(text, entities)
    assert found(results, text) == expected
    for r in results:
        assert r.analysis_explanation.recognizer == "FlairRecognizer"
        assert r.score == r.analysis_explanation.original_score == round(r.score, 2)
        assert 0 < r.score <= 1


def test_a_lone_surrogate_is_read_as_a_replacement_character(tagger, caplog):
    text = "\ud800 " + TRAINING_TEXT + " \udfff"
    replaced = text.replace("\ud800", "\ufffd").replace("\udfff", "\ufffd")
    r = FlairRecognizer(model=tagger)
    with caplog.at_level(logging.DEBUG, logger=LOGGER):
        results = r.analyze(text, None)
    assert caplog.records == []
    # The tagger reads both as it reads U+FFFD: as a blank.
    assert [(f.entity_type, f.start, f.end) for f in results] == [
        (f.entity_type, f.start, f.end) for f in r.analyze(replaced, None)]
    assert {("LOCATION", "Bandung"), ("PERSON", "Budi Santoso"),
            ("ORGANIZATION", "Orvane")} <= set(found(results, text))


@pytest.mark.parametrize(
    "text",
    [
        "\ufeffBudi Santoso tinggal di Bandung bersama Orvane",
        "Budi Santoso\u200c tinggal di\ufeff Bandung bersama\ufe0f Orvane",
        "Bud\ufeffi Santoso tinggal di Band\u200cung bersama Orvane",
        "Budi\u200bSantoso tinggal di\u2028Bandung\u2029bersama Orvane",
        "Budi Santoso\x00tinggal di\x81Bandung\x9dbersama\x85Orvane",
        "\x01Budi\x1fSantoso\x7ftinggal\x0bdi\x0cBandung\x90bersama\x8dOrvane\x9f",
        "\x00\ufeff\x00Budi Santoso tinggal\ufffddi Bandung\u200bbersama Orvane",
    ],
    ids=["bom", "zero_width_between", "zero_width_inside", "zero_width_space_and_separators",
         "nul_and_c1", "c0_and_c1_controls", "mixed"],
)
def test_zero_width_and_control_characters_keep_the_offsets(tagger, text):
    results = FlairRecognizer(model=tagger).analyze(text, None)
    assert found(results, text) == [
        ("LOCATION", "Band\u200cung" if "Band\u200cung" in text else "Bandung"),
        ("PERSON", text[text.index("Bud"):text.index("Santoso") + len("Santoso")]),
        ("ORGANIZATION", "Orvane")]


@pytest.mark.parametrize("entry", ["analyze", "execute"])
def test_text_analyzer_runs_it_as_an_additional_recognizer(tagger, entry):
    text = "Budi Santoso tinggal di Bandung bersama Orvane, 0812-3456-7890"
    analyzer = TextAnalyzer(
        additional_recognizers=[FlairRecognizer(supported_language="id", model=tagger)])
    if entry == "analyze":
        results = analyzer.analyze(text, language="id")
    else:
        results = asyncio.run(analyzer.execute(text=text, language="id"))
    # The language pipeline's entities find the same person and place, and of two
    # equal findings one stays: the organisation is Flair's alone.
    found_all = {(r.entity_type, text[r.start:r.end]) for r in results}
    flair_results = {(r.entity_type, text[r.start:r.end]) for r in results
                     if r.analysis_explanation.recognizer == "FlairRecognizer"}
    assert found_all >= {("PERSON", "Budi Santoso"), ("LOCATION", "Bandung")}
    assert ("ORGANIZATION", "Orvane") in flair_results
    assert "PHONE_NUMBER" in {r.entity_type for r in results}


# --- analysis on fixed predictions ----------------------------------------------

TEXT = "Budi Santoso tinggal di Bandung bersama Orvane"


@pytest.mark.parametrize(
    "spans, kwargs, entities, expected",
    [
        ([(0, 2, "PERSON", 0.9), (4, 5, "LOCATION", 0.9)], {}, None,
         [("LOCATION", "Bandung"), ("PERSON", "Budi Santoso")]),
        ([(0, 2, "MISC", 0.9), (6, 7, "ORGANIZATION", 0.9)], {}, None, []),
        ([(0, 2, "PER", 0.9)], {"supported_entities": ["PERSON"]}, ["LOCATION", "PERSON"],
         [("PERSON", "Budi Santoso")]),
        ([(0, 2, "PER", 0.9), (4, 5, "LOC", 0.9)],
         {"check_label_groups": [({"PERSON"}, {"PER"}), ({"LOCATION"}, {"PER", "LOC"})]},
         ["PERSON", "LOCATION"],
         [("PERSON", "Budi Santoso"), ("PERSON", "Budi Santoso"), ("LOCATION", "Bandung")]),
        ([(0, 2, "PER", 0.9)], {"check_label_groups": [([], [])]}, None, []),
    ],
    ids=["long_labels", "other_labels", "instance_types_only", "label_in_two_groups",
         "groups_of_lists"],
)
def test_labels_and_groups_decide_what_is_reported(spans, kwargs, entities, expected):
    r = FlairRecognizer(model=FixedTagger(spans), **kwargs)
    assert found(r.analyze(TEXT, entities), TEXT) == expected


class DriftingTagger(FixedTagger):
    """Labels its spans, then moves every token by `shift` characters, as a tokenizer whose
    offsets went astray would."""

    def __init__(self, spans, shift):
        super().__init__(spans)
        self.shift = shift

    def predict(self, sentence):
        super().predict(sentence)
        for token in sentence:
            token.start_position += self.shift


@pytest.mark.parametrize("shift", [1, -1])
def test_a_span_whose_offsets_do_not_hold_its_text_is_not_reported(shift):
    text = " " + TEXT + " "
    r = FlairRecognizer(model=DriftingTagger([(0, 2, "PER", 0.9), (4, 5, "LOC", 0.9)], shift))
    assert r.analyze(text, None) == []


def test_score_is_rounded_and_explanation_names_the_raw_label():
    r = FlairRecognizer(model=FixedTagger([(0, 2, "PER", 0.98765), (4, 5, "LOC", 0.125)]))
    location, person = r.analyze(TEXT, None)
    assert (person.score, person.analysis_explanation.original_score) == (0.99, 0.99)
    assert location.score == 0.12  # an exact half goes to even, as Python's round does
    assert person.analysis_explanation.textual_explanation == (
        "Identified as PER by Flair's Named Entity Recognition")
    assert (person.start, person.end) == (0, 12)


def test_class_attributes_are_read_through_the_instance():
    class Mine(FlairRecognizer):
        DEFAULT_EXPLANATION = "tagged {}"
        PRESIDIO_EQUIVALENCES = {"PER": "NAME"}

    r = Mine(model=FixedTagger([(0, 2, "PER", 0.5), (4, 5, "LOC", 0.5)]))
    results = r.analyze(TEXT, None)
    assert [(x.entity_type, x.analysis_explanation.textual_explanation,
             x.analysis_explanation.recognizer) for x in results] == [
        ("LOC", "tagged LOC", "Mine"), ("NAME", "tagged PER", "Mine")]


@pytest.mark.parametrize(
    "entity, label, groups, answer",
    [
        ("PERSON", "PER", FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS, True),
        (Entities.PERSON, "PERSON", FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS, True),
        ("PERSON", "LOC", FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS, False),
        ("ORGANIZATION", "ORGANIZATION", FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS, False),
        ("PERSON", "per", FlairRecognizer.DEFAULT_CHECK_LABEL_GROUPS, False),
        ("PERSON", "PER", [], False),
        # the walk stops at the first match, before a malformed group
        ("PERSON", "PER", [({"PERSON"}, {"PER"}), ("bad",)], True),
    ],
)
def test_check_label(entity, label, groups, answer):
    assert FlairRecognizer._check_label(entity, label, groups) is answer


@pytest.mark.parametrize(
    "group, error, message",
    [
        (({"PERSON"}, {"PER"}, {"X"}), ValueError, "too many values to unpack (expected 2)"),
        (({"PERSON"},), ValueError, "not enough values to unpack (expected 2, got 1)"),
        (7, TypeError, "cannot unpack non-iterable int object"),
    ],
)
def test_malformed_groups_fail_the_analysis_after_prediction(group, error, message):
    model = FixedTagger([(0, 2, "PER", 0.9)])
    r = FlairRecognizer(model=model, check_label_groups=[group])
    with pytest.raises(error) as raised:
        r.analyze(TEXT, ["PERSON"])
    assert str(raised.value) == message
    assert model.calls == 1


class Unpredictable:
    pass


NIK_TEXT = "Budi Santoso tinggal di Jakarta, NIK 3171014101900001"


@pytest.mark.parametrize(
    "model, logged",
    [
        (FixedTagger(error=RuntimeError("tagger broke")), FAILED + "RuntimeError"),
        (FixedTagger(error=KeyError(f"unknown text {NIK_TEXT}")), FAILED + "KeyError"),
        (FixedTagger(error=ValueError("bad token Budi")), FAILED + "ValueError"),
        (FixedTagger(error=ValueError(NIK_TEXT.upper())), FAILED + "ValueError"),
        (FixedTagger(error=ValueError("piece 0141019 too long")), FAILED + "ValueError"),
        (FixedTagger(error=UnicodeEncodeError("utf-8", "Budi", 0, 1, "Budi")),
         FAILED + "UnicodeEncodeError"),
        (Unpredictable(), FAILED + "AttributeError"),
    ],
    ids=["error", "whole_text", "short_word", "upper_case", "fragment", "encoding", "no_predict"],
)
def test_prediction_failure_is_logged_without_the_text(model, logged, caplog):
    r = FlairRecognizer(model=model)
    with caplog.at_level(logging.DEBUG, logger=LOGGER):
        assert r.analyze(NIK_TEXT, None) == []
    assert [(rec.name, rec.levelno, rec.getMessage()) for rec in caplog.records] == [
        (LOGGER, logging.ERROR, logged)]


def test_the_instance_stays_usable_after_a_failed_prediction(tagger, caplog):
    class Flaky:
        def __init__(self):
            self.fail = True

        def predict(self, sentence):
            if self.fail:
                self.fail = False
                raise RuntimeError("once")
            tagger.predict(sentence)

    r = FlairRecognizer(model=Flaky())
    with caplog.at_level(logging.ERROR, logger=LOGGER):
        assert r.analyze(TEXT, None) == []
        assert found(r.analyze(TEXT, ["PERSON"]), TEXT) == [("PERSON", "Budi Santoso")]
    assert len(caplog.records) == 1


def test_interrupts_are_not_swallowed():
    r = FlairRecognizer(model=FixedTagger(error=KeyboardInterrupt()))
    with pytest.raises(KeyboardInterrupt):
        r.analyze(TEXT, None)

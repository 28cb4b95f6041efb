"""The lemma context enhancer and the analyzer engine seen from Python."""

import pytest
from conftest import found_with_scores

from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import (
    CustomLemmaContextAwareEnhancer,
    EntityRecognizer,
    NlpArtifacts,
    RecognizerResult,
)
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer
from zuvo_privacy.pii_detector.text_analyzer import AnalyzerEngine, RecognizerRegistry

TOKEN_NOT_FOUND = (
    "Did not find the finding's word in the list of tokens although it is expected to be found"
)

# Nomor(0) rekening(6) saya(15) 1234567890(20) ya(31)
TEXT = "Nomor rekening saya 1234567890 ya"
TOKENS = ["Nomor", "rekening", "saya", "1234567890", "ya"]
INDICES = [0, 6, 15, 20, 31]
KEYWORDS = ["nomor", "rekening", "1234567890"]
ID_KEY = RecognizerResult.RECOGNIZER_IDENTIFIER_KEY
BOOSTED_KEY = RecognizerResult.IS_SCORE_ENHANCED_BY_CONTEXT_KEY


class Stub(EntityRecognizer):
    def analyze(self, text, entities, nlp_artifacts=None):
        return []


def artifacts(keywords=KEYWORDS):
    return NlpArtifacts(tokens=TOKENS, tokens_indices=INDICES, lemmas=TOKENS, keywords=keywords)


def recognizer(context=("rekening",), name="AccountRecognizer"):
    return Stub(supported_entities=["ACCOUNT"], name=name, context=list(context))


def finding(rec, start=20, end=30, score=0.3, metadata=None):
    return RecognizerResult(
        "ACCOUNT", start, end, score,
        recognition_metadata={ID_KEY: rec.id} if metadata is None else metadata,
    )


def text_analyzer_enhancer():
    return CustomLemmaContextAwareEnhancer(
        context_similarity_factor=0.45, min_score_with_context_similarity=0.46
    )


def test_settings_are_keyword_arguments_with_defaults():
    default = CustomLemmaContextAwareEnhancer()
    assert (default.context_similarity_factor, default.min_score_with_context_similarity,
            default.context_prefix_count, default.context_suffix_count,
            default.max_phrase_words) == (0.35, 0.4, 5, 0, 3)
    custom = CustomLemmaContextAwareEnhancer(
        context_similarity_factor=0.1, min_score_with_context_similarity=0.2,
        context_prefix_count=2, context_suffix_count=1, max_phrase_words=4,
    )
    assert (custom.context_similarity_factor, custom.min_score_with_context_similarity,
            custom.context_prefix_count, custom.context_suffix_count,
            custom.max_phrase_words) == (0.1, 0.2, 2, 1, 4)
    assert CustomLemmaContextAwareEnhancer.MAX_SCORE == 1.0


def test_worked_account_example():
    e = CustomLemmaContextAwareEnhancer()
    words = e._extract_surrounding_words(nlp_artifacts=artifacts(), word="1234567890", start=20)
    assert sorted(words) == ["1234567890", "nomor", "nomor rekening", "rekening"]
    lemmas = TOKENS
    assert e._add_n_words_backward(3, 5, lemmas, KEYWORDS) == ["1234567890", "rekening", "nomor"]
    assert e._add_n_words_forward(3, 0, lemmas, KEYWORDS) == ["1234567890"]
    assert e._extract_phrases_backward(3, 5, lemmas, KEYWORDS) == ["nomor rekening"]
    assert e._extract_phrases_forward(3, 0, lemmas, KEYWORDS) == []


@pytest.mark.parametrize(
    "start, index",
    [(0, 0), (3, 0), (5, 1), (6, 1), (19, 3), (20, 3), (32, 4)],
    ids=["text_start", "inside", "blank", "at_token", "blank_before_number", "at_number",
         "inside_last"],
)
def test_find_index_of_match_token(start, index):
    found = CustomLemmaContextAwareEnhancer._find_index_of_match_token(
        word="x", start=start, tokens=TOKENS, tokens_indices=INDICES
    )
    assert found == index


@pytest.mark.parametrize("start", [33, 99])
def test_finding_after_last_token_raises_without_its_text(start):
    secret = "SECRET-4242"
    e = CustomLemmaContextAwareEnhancer()
    with pytest.raises(ValueError) as by_index:
        e._find_index_of_match_token(secret, start, TOKENS, INDICES)
    with pytest.raises(ValueError) as by_words:
        e._extract_surrounding_words(nlp_artifacts=artifacts(), word=secret, start=start)
    for error in (by_index, by_words):
        assert str(error.value) == TOKEN_NOT_FOUND
        assert secret not in str(error.value)


@pytest.mark.parametrize(
    "nlp_artifacts",
    [NlpArtifacts(), NlpArtifacts(tokens=[], tokens_indices=[], lemmas=[], keywords=["x"])],
    ids=["nothing", "empty_lists"],
)
def test_artifacts_without_tokens_give_one_empty_string(nlp_artifacts):
    e = CustomLemmaContextAwareEnhancer()
    assert e._extract_surrounding_words(nlp_artifacts, "x", 500) == [""]


@pytest.mark.parametrize("is_backward", [True, False])
def test_direction_wrappers_match_the_general_operations(is_backward):
    e = CustomLemmaContextAwareEnhancer()
    lemmas = ["a", "s", "b", "C", "d", "s", "e"]
    keywords = ["a", "b", "c", "d", "e"]
    words = e._add_n_words_backward if is_backward else e._add_n_words_forward
    phrases = e._extract_phrases_backward if is_backward else e._extract_phrases_forward
    for index in range(len(lemmas)):
        for n in (0, 1, 5):
            args = dict(index=index, n_words=n, lemmas=lemmas, lemmatized_filtered_keywords=keywords)
            assert words(**args) == CustomLemmaContextAwareEnhancer._add_n_words(
                is_backward=is_backward, **args)
            assert phrases(**args) == e._extract_phrases(is_backward=is_backward, **args)
    assert e._add_n_words(3, 5, lemmas, keywords, True) == ["c", "b", "a"]
    assert e._extract_phrases(4, 1, lemmas, keywords, False) == []
    assert e._extract_phrases(4, 1, lemmas, keywords, True) == ["b c", "c d"]


@pytest.mark.parametrize(
    "context_list, recognizer_context, expected",
    [
        (["bankku", "rekening"], ["bank", "rekening"], "rekening"),
        (["norekening"], ["rekening"], "rekening"),
        (["nomor rekening bank"], ["nomor rekening"], "nomor rekening"),
        (["nomor", "rekening"], ["nomor rekening"], ""),
        (["REKENING"], ["Rekening"], "rekening"),
        ([], ["rekening"], ""),
        (None, ["rekening"], ""),
        (["rekening"], None, ""),
    ],
    ids=["exact_before_partial", "partial", "phrase_in_item", "phrase_over_items",
         "lower_case", "empty", "no_context_list", "no_recognizer_list"],
)
def test_find_supportive_word(context_list, recognizer_context, expected):
    found = CustomLemmaContextAwareEnhancer._find_supportive_word_in_context(
        context_list=context_list, recognizer_context_list=recognizer_context
    )
    assert found == expected


@pytest.mark.parametrize(
    "settings, score, expected",
    [
        ({"context_similarity_factor": 0.45, "min_score_with_context_similarity": 0.46}, 0.01,
         0.46),
        ({"context_similarity_factor": 0.45, "min_score_with_context_similarity": 0.46}, 0.3,
         0.75),
        ({"context_similarity_factor": 0.45, "min_score_with_context_similarity": 0.46}, 0.5,
         0.95),
        ({"context_similarity_factor": 0.45, "min_score_with_context_similarity": 0.46}, 0.6,
         1.0),
        ({}, 0.01, 0.4),
        ({}, 0.2, 0.55),
    ],
    ids=["floor", "0.3", "0.5", "cap", "default_floor", "default_0.2"],
)
def test_score_raise(settings, score, expected):
    rec = recognizer()
    raw = [finding(rec, score=score)]
    out = CustomLemmaContextAwareEnhancer(**settings).enhance_using_context(
        text=TEXT, raw_results=raw, nlp_artifacts=artifacts(), recognizers=[rec]
    )
    assert len(out) == 1
    assert out[0].score == pytest.approx(expected)
    assert out[0].analysis_explanation.supportive_context_word == "rekening"
    assert out[0].analysis_explanation.score == pytest.approx(expected)
    assert out[0].analysis_explanation.original_score == score
    # The given finding is a different record and keeps its score.
    assert out[0] is not raw[0]
    assert raw[0].score == score
    assert raw[0].analysis_explanation is None
    assert BOOSTED_KEY not in out[0].recognition_metadata


def test_given_explanation_is_never_changed():
    rec = recognizer()
    e = text_analyzer_enhancer()
    # No module exports the explanation type; a raised finding carries one.
    explanation_type = type(e.enhance_using_context(TEXT, [finding(rec)], artifacts(), [rec])[0]
                            .analysis_explanation)
    raw = finding(rec)
    raw.analysis_explanation = explanation_type(recognizer=rec.name, original_score=0.3)
    out = e.enhance_using_context(TEXT, [raw], artifacts(), [rec])
    assert out[0].analysis_explanation.supportive_context_word == "rekening"
    assert raw.analysis_explanation.supportive_context_word == ""
    assert raw.analysis_explanation.score == 0.3


@pytest.mark.parametrize(
    "case", ["no_metadata", "no_identifier", "unknown_identifier", "empty_context", "boosted"]
)
def test_unweighable_findings_come_back_unchanged(case):
    rec = recognizer()
    plain = recognizer(context=(), name="PlainRecognizer")
    other = recognizer(name="OtherRecognizer")
    raw = {
        "no_metadata": finding(rec, metadata={}),
        "no_identifier": finding(rec, metadata={"recognizer_name": rec.name}),
        "unknown_identifier": finding(other),
        "empty_context": finding(plain),
        "boosted": finding(rec, metadata={ID_KEY: rec.id, BOOSTED_KEY: True}),
    }[case]
    out = text_analyzer_enhancer().enhance_using_context(
        TEXT, [raw], artifacts(), [rec, plain], context=["rekening"]
    )
    assert [(r.start, r.end, r.score) for r in out] == [(20, 30, 0.3)]
    assert out[0].analysis_explanation is None


def test_caller_context_words_are_lower_cased():
    rec = recognizer()
    no_rekening = artifacts(keywords=["nomor", "1234567890"])
    e = text_analyzer_enhancer()
    assert e.enhance_using_context(TEXT, [finding(rec)], no_rekening, [rec])[0].score == 0.3
    out = e.enhance_using_context(TEXT, [finding(rec)], no_rekening, [rec], context=["Rekening"])
    assert out[0].score == pytest.approx(0.75)
    assert out[0].analysis_explanation.supportive_context_word == "rekening"


def test_finding_after_last_token_gets_no_text_support():
    rec = recognizer()
    text = TEXT + " 9876543210"
    raw = [finding(rec, start=34, end=44), finding(rec)]
    e = text_analyzer_enhancer()
    out = e.enhance_using_context(text, raw, artifacts(), [rec])
    assert [r.score for r in out] == pytest.approx([0.3, 0.75])
    out = e.enhance_using_context(text, raw[:1], artifacts(), [rec], context=["REKENING"])
    assert out[0].score == pytest.approx(0.75)
    # Made without an explanation: the raise is recorded in a new one.
    explanation = out[0].analysis_explanation
    assert (explanation.recognizer, explanation.original_score) == ("AccountRecognizer", 0.3)
    assert explanation.score == pytest.approx(0.75)
    assert explanation.supportive_context_word == "rekening"


def test_empty_findings_give_empty_list():
    assert text_analyzer_enhancer().enhance_using_context(TEXT, [], artifacts(), []) == []


# The engine around the enhancer.

def engine():
    registry = RecognizerRegistry()
    registry.add_recognizer(PatternRecognizer(
        supported_entity="ACCOUNT", name="AccountRecognizer",
        patterns=[Pattern("account", r"\b\d{10}\b", 0.3)], context=["rekening"],
    ))
    registry.add_recognizer(PatternRecognizer(
        supported_entity="CODE", name="CodeRecognizer",
        patterns=[Pattern("code", r"\b[A-Z]{3,4}\b", 0.5)],
    ))
    return AnalyzerEngine(registry=registry, supported_languages=["en", "id"],
                          context_aware_enhancer=text_analyzer_enhancer())


def test_engine_raises_context_and_keeps_registration_order():
    text = "ABC rekening 1234567890 XYZW"
    results = engine().analyze(text=text, language="en")
    assert found_with_scores(results, text) == [("ACCOUNT", "1234567890", 0.75), ("CODE", "ABC", 0.5),
                                    ("CODE", "XYZW", 0.5)]


@pytest.mark.parametrize(
    "kwargs, expected",
    [
        ({}, ["1234567890", "ABC", "XYZW"]),
        ({"entities": ["CODE"]}, ["ABC", "XYZW"]),
        ({"score_threshold": 0.46}, ["ABC", "XYZW"]),
        ({"allow_list": ["ABC", "xyzw"]}, ["1234567890", "XYZW"]),
        ({"allow_list": ["abc", "XY"], "allow_list_match": "regex"}, ["1234567890", "XYZW"]),
        ({"allow_list": [r"\d+|X"], "allow_list_match": "regex"}, ["ABC", "XYZW"]),
    ],
    ids=["all", "entities", "threshold", "exact", "regex_fullmatch", "regex_alternation"],
)
def test_engine_filters(kwargs, expected):
    text = "ABC 1234567890 XYZW"
    results = engine().analyze(text=text, language="en", **kwargs)
    assert [text[r.start:r.end] for r in results] == expected


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"language": "fr"}, "No matching recognizers were found to serve the request."),
        ({"language": "en", "allow_list": ["ABC"], "allow_list_match": "fuzzy"},
         "allow_list_match must be 'exact' or 'regex'"),
    ],
    ids=["language", "allow_list_match"],
)
def test_engine_errors(kwargs, message):
    with pytest.raises(ValueError) as error:
        engine().analyze(text="ABC 1234567890", **kwargs)
    assert str(error.value) == message

"""Lone surrogates are valid in a Python str. Every public surface that reads a
str (the text, entity types, names, languages, allow and deny lists, context
words, patterns, operator keys, remote answers) takes them as ordinary code
points: offsets are code-point indices and values come back unchanged. Where a
value with a surrogate cannot match anything (an unknown language or operator),
the error is the one any unknown value gets, never a cast, decoding or system
error."""

import pytest

from zuvo_privacy.pii_detector.analyzer import BaseTextAnalyzer
from zuvo_privacy.pii_detector.constants import RecognizerResult
from zuvo_privacy.pii_detector.recognizer import ProjectNameRecognizer
from zuvo_privacy.pii_detector.recognizer import orvane_ner_api_remote_recognizer as ner
from zuvo_privacy.pii_detector.recognizer import prosa_remote_recognizer as prosa
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer
from zuvo_privacy.pii_detector.text_analyzer import (
    AnalyzerEngine, EntityRecognizer, NlpEngineProvider, TextAnalyzer)
from zuvo_privacy.pii_detector.text_anonymizer import (
    AnonymizerEngine, OperatorConfig, TextAnonymizer)

S, T = "\ud800", "\udfff"  # a lone high and a lone low surrogate
EMAIL = "budi@example.com"
TEXT = f"Surel{S} {EMAIL}{T} ok{S}"
AT = TEXT.index(EMAIL)


class Refused:
    """The case raises `error` (ValueError unless named) with a message that
    matches `message`: the error of any unknown value of that argument."""

    def __init__(self, message, error=ValueError):
        self.message, self.error = message, error


_analyzer = None


def text_analyzer():
    global _analyzer
    if _analyzer is None:
        _analyzer = TextAnalyzer()
    return _analyzer


def found(results, text=TEXT):
    return sorted((r.entity_type, r.start, text[r.start:r.end]) for r in results)


def analyze(text=TEXT, **kwargs):
    kwargs.setdefault("language", "en")
    return found(text_analyzer().analyze(text, **kwargs), text)


class SpanAnalyzer(BaseTextAnalyzer):
    """Reports the given (entity type, start, end) findings for any text."""

    def __init__(self, spans):
        self.spans = spans

    def analyze(self, text, **kwargs):
        return [RecognizerResult(t, s, e, 0.9) for t, s, e in self.spans]


def result_surface():
    r = RecognizerResult(f"PERSON{S}", 1, 3, 0.5)
    same = RecognizerResult(f"PERSON{S}", 1, 3, 0.5)
    return (r.entity_type, r.to_dict()["entity_type"], f"PERSON{S}" in repr(r), r == same,
            hash(r) == hash(same))


def result_attribute():
    r = RecognizerResult("PERSON", 0, 1, 0.5)
    r.entity_type = f"X{S}{T}"
    return r.entity_type


def pattern_surface():
    p = Pattern(f"n{S}", f"b{S}+d", 0.5)
    p.name = f"m{T}"
    return p.name, p.regex, p.to_dict(), repr(p) == f"Pattern(name={f'm{T}'!r}, regex={f'b{S}+d'!r}, score=0.5)"


def pattern_match():
    p = PatternRecognizer(f"E{S}", patterns=[Pattern(f"n{S}", f"b{S}+d", 0.5)])
    text = f"a b{S}{S}d c"
    return found(p.analyze(text, entities=[f"E{S}"]), text)


def pattern_recognizer_attributes():
    r = PatternRecognizer(f"E{S}", name=f"n{S}", supported_language=f"l{S}", version=f"v{S}",
                          deny_list=[f"b{S}d"], context=[f"c{T}"])
    text = f"a b{S}d c{T}"
    return (r.supported_entity, r.supported_entities, r.name, r.supported_language, r.version,
            r.deny_list, r.context, found(r.analyze(text, entities=None), text))


class Custom(EntityRecognizer):
    def analyze(self, text, entities, nlp_artifacts=None):
        return [RecognizerResult(self.supported_entities[0], 0, 2, 0.8)]


def entity_recognizer_attributes():
    r = Custom([f"E{S}"], name=f"n{S}", supported_language=f"l{S}", version=f"v{S}",
               context=[f"c{S}"])
    return r.name, r.supported_language, r.version, r.supported_entities, r.context


def own_recognizer_in_the_analyzer():
    mine = PatternRecognizer(f"E{S}", name=f"n{S}", supported_language="en", deny_list=[f"b{S}d"])
    engine = AnalyzerEngine()
    engine.registry.add_recognizer(mine)
    text = f"x b{S}d {EMAIL}"
    results = engine.analyze(text, language="en", entities=[f"E{S}", "EMAIL_ADDRESS"],
                             context=[f"c{S}"], return_decision_process=True)
    names = sorted(r.analysis_explanation.recognizer for r in results
                   if r.entity_type == f"E{S}")
    return found(results, text), names


def project_names():
    r = ProjectNameRecognizer("en", additional_project_names=[f"Alpha{S}"])
    text = f"the Alpha{S} launch"
    return found(r.analyze(text, None), text)


def anonymizer_round_trip():
    t = TextAnonymizer(text_analyzer())
    anonymized = t.anonymize(TEXT, language="en", entities=["EMAIL_ADDRESS", f"X{S}"],
                             allow_list=[S])
    return anonymized, t.deanonymize(anonymized)


def anonymizer_found_values():
    text = f"{S}Bu{T}di{S} dan Ani"
    t = TextAnonymizer(SpanAnalyzer([(f"P{S}", 1, 6), ("PERSON", 12, 15)]))
    anonymized = t.anonymize(text, entities=[f"P{S}", "PERSON"], language="id")
    return (anonymized, t.deanonymize(anonymized), t.deanonymizer_mapping,
            t.deanonymize(f"{T}{anonymized}{S}"))


def engine_operators():
    text = f"a{S}bc{T}d"
    findings = [RecognizerResult(f"P{S}", 1, 4, 0.9)]
    operators = {f"P{S}": OperatorConfig("replace", {"new_value": f"<{T}>"})}
    result = AnonymizerEngine().anonymize(text, findings, operators=operators)
    return result.text, [(i.entity_type, i.start, i.end) for i in result.items]


def unknown_operator():
    findings = [RecognizerResult("P", 0, 1, 0.9)]
    AnonymizerEngine().anonymize("ab", findings, operators={"P": OperatorConfig(f"replace{S}")})


def metadata_keys():
    m = RecognizerResult("P", 0, 1, 0.5).recognition_metadata
    m[f"k{S}"] = f"v{T}"
    with pytest.raises(KeyError) as missing:
        m[f"x{S}"]
    return dict(m.items()), m.get(f"k{S}"), f"k{S}" in m, missing.value.args


def explanation():
    r = PatternRecognizer("E", name=f"n{S}", patterns=[Pattern(f"p{S}", "b+", 0.5)])
    (found_,) = r.analyze("abbc", None)
    e = found_.analysis_explanation
    e.set_supportive_context_word(f"w{S}")
    e.append_textual_explanation_line(f"t{S}")
    d = e.to_dict()
    return e.recognizer, e.pattern_name, e.pattern, d["supportive_context_word"], f"t{S}" in d[
        "textual_explanation"]


def process_text(language):
    engine = NlpEngineProvider(nlp_configuration={
        "nlp_engine_name": "spacy",
        "models": [{"lang_code": f"en{S}", "model_name": "en_core_web_sm"}]}).create_engine()
    return [(t.idx, str(t)) for t in engine.process_text(f"Budi{S} pergi", language).tokens]


def unknown_model():
    NlpEngineProvider(nlp_configuration={
        "nlp_engine_name": "spacy",
        "models": [{"lang_code": "en", "model_name": f"en_{S}"}]}).create_engine()


def ner_answer_types():
    answer = {"entities": [{"entity_type": f"P{S}", "start": 0, "end": 2, "score": 0.5},
                           {"entity_type": f"Q{T}", "start": 1, "end": 2, "score": 0.5}]}
    results = ner.OrvaneNerApiRemoteRecognizerBase.convert_response_to_recognizer_result(
        [f"P{S}"], answer, f"N{S}", "{}")
    return [(r.entity_type, r.start, r.end, r.analysis_explanation.recognizer,
             r.recognition_metadata["name"]) for r in results]


def prosa_answer_types():
    items = {"e": [{"begin_offset": 0, "length": 4, "type": f"PER{S}"},
                   {"begin_offset": 0, "length": 4, "type": "PER", "name": f"x{S}"}]}
    results = prosa.ProsaRemoteRecognizer._convert_response_to_recognizer_result(items)
    return [(r.entity_type, r.start, r.end) for r in results]


CASES = [
    pytest.param(analyze, [("EMAIL_ADDRESS", AT, EMAIL)], id="analyze text"),
    pytest.param(lambda: analyze(entities=["EMAIL_ADDRESS", f"X{S}"]),
                 [("EMAIL_ADDRESS", AT, EMAIL)], id="analyze entities"),
    pytest.param(lambda: analyze(allow_list=[S, EMAIL]), [], id="analyze allow_list"),
    pytest.param(lambda: analyze(allow_list=[f"{S}|budi@.*"], allow_list_match="regex"), [],
                 id="analyze allow_list regex"),
    pytest.param(lambda: analyze(context=[f"surel{S}"]), [("EMAIL_ADDRESS", AT, EMAIL)],
                 id="analyze context"),
    pytest.param(lambda: analyze(language=f"en{S}"), Refused("No matching recognizers"),
                 id="analyze unknown language"),
    pytest.param(lambda: process_text(f"en{S}"), [(0, "Budi"), (4, S), (6, "pergi")], id="NLP engine language"),
    pytest.param(lambda: process_text(f"id{S}"), Refused("no language pipeline"),
                 id="NLP engine unknown language"),
    pytest.param(lambda: AnalyzerEngine(supported_languages=[f"en{S}"]).analyze(EMAIL, f"en{S}"),
                 Refused("no language pipeline"), id="analyzer language without a pipeline"),
    pytest.param(unknown_model, Refused("Could not load spaCy model", OSError),
                 id="NLP engine unknown model"),
    pytest.param(result_surface, (f"PERSON{S}", f"PERSON{S}", True, True, True),
                 id="RecognizerResult"),
    pytest.param(result_attribute, f"X{S}{T}", id="RecognizerResult.entity_type set"),
    pytest.param(pattern_surface,
                 (f"m{T}", f"b{S}+d", {"name": f"m{T}", "regex": f"b{S}+d", "score": 0.5}, True),
                 id="Pattern"),
    pytest.param(pattern_match, [(f"E{S}", 2, f"b{S}{S}d")], id="Pattern regex match"),
    pytest.param(pattern_recognizer_attributes,
                 (f"E{S}", [f"E{S}"], f"n{S}", f"l{S}", f"v{S}", [f"b{S}d"], [f"c{T}"],
                  [(f"E{S}", 2, f"b{S}d")]),
                 id="PatternRecognizer deny list and context"),
    pytest.param(entity_recognizer_attributes,
                 (f"n{S}", f"l{S}", f"v{S}", [f"E{S}"], [f"c{S}"]), id="EntityRecognizer"),
    pytest.param(own_recognizer_in_the_analyzer,
                 ([("EMAIL_ADDRESS", 6, EMAIL), (f"E{S}", 2, f"b{S}d")], [f"n{S}"]),
                 id="own recognizer in the analyzer"),
    pytest.param(project_names, [("PROJECT", 4, f"Alpha{S}")], id="project names"),
    pytest.param(anonymizer_round_trip, (f"Surel{S} <EMAIL_ADDRESS_1>{T} ok{S}", TEXT),
                 id="text anonymizer round trip"),
    pytest.param(anonymizer_found_values,
                 (f"{S}<P{S}_1>{S} dan <PERSON_1>", f"{S}Bu{T}di{S} dan Ani",
                  {f"P{S}": {f"<P{S}_1>": f"Bu{T}di"}, "PERSON": {"<PERSON_1>": "Ani"}},
                  f"{T}{S}Bu{T}di{S} dan Ani{S}"),
                 id="found values and types, deanonymize"),
    pytest.param(engine_operators, (f"a<{T}>{T}d", [(f"P{S}", 1, 4)]),
                 id="anonymizer engine operator keys"),
    pytest.param(unknown_operator, Refused("replace"), id="unknown operator name"),
    pytest.param(metadata_keys, ({f"k{S}": f"v{T}"}, f"v{T}", True, (f"x{S}",)),
                 id="recognition metadata keys"),
    pytest.param(explanation, (f"n{S}", f"p{S}", "b+", f"w{S}", True), id="explanation"),
    pytest.param(ner_answer_types, [(f"P{S}", 0, 2, f"N{S}", f"P{S}")],
                 id="entity-recognition answer"),
    pytest.param(prosa_answer_types, [("PERSON", 0, 4)], id="prosa answer"),
]


@pytest.mark.parametrize("run, expected", CASES)
def test_lone_surrogates_are_taken_as_code_points(run, expected):
    if isinstance(expected, Refused):
        with pytest.raises(expected.error, match=expected.message):
            run()
    else:
        assert run() == expected

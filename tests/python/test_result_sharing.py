"""Findings of one pattern keep one explanation and one metadata record in
memory until a caller looks; to callers each finding still has its own, and
sharing that callers set up themselves stays as they made it."""

import pytest

from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer
from zuvo_privacy.pii_detector.text_analyzer import RecognizerResult

TEXT = "nomor 1111111111, 2222222222 dan 3333333333 lalu 4444444444"


def findings():
    rec = PatternRecognizer(
        supported_entity="ACCOUNT",
        patterns=[Pattern("account", r"\b\d{10}\b", 0.4)],
        name="AccountRecognizer",
    )
    out = rec.analyze(TEXT, ["ACCOUNT"], None)
    assert len(out) == 4
    return out


def explanation_type():
    return type(findings()[0].analysis_explanation)


@pytest.mark.parametrize(
    "change",
    [
        lambda e: e.set_improved_score(0.9),
        lambda e: e.set_supportive_context_word("nomor"),
        lambda e: e.append_textual_explanation_line("seen"),
        lambda e: setattr(e, "pattern", "changed"),
    ],
    ids=["score", "context word", "textual", "pattern"],
)
def test_changing_one_explanation_leaves_the_others(change):
    out = findings()
    before = [r.analysis_explanation.to_dict() for r in out[1:]]
    change(out[0].analysis_explanation)
    assert [r.analysis_explanation.to_dict() for r in out[1:]] == before
    assert out[0].analysis_explanation.to_dict() != before[0]


def test_each_finding_keeps_one_explanation_object():
    out = findings()
    kept = [r.analysis_explanation for r in out]
    assert len({id(e) for e in kept}) == len(out)
    assert all(r.analysis_explanation is e for r, e in zip(out, kept))
    # A dictionary of the finding holds the same object.
    assert out[2].to_dict()["analysis_explanation"] is kept[2]


def test_dictionary_first_then_attribute_is_one_object():
    out = findings()
    via_dict = out[1].to_dict()["analysis_explanation"]
    via_dict.set_improved_score(0.8)
    assert out[1].analysis_explanation is via_dict
    assert out[0].analysis_explanation.score == 0.4


def test_changing_one_metadata_record_leaves_the_others():
    out = findings()
    out[0].recognition_metadata["extra"] = 1
    del out[1].recognition_metadata["recognizer_name"]
    assert "extra" in out[0].recognition_metadata
    assert all("extra" not in r.recognition_metadata for r in out[1:])
    assert "recognizer_name" not in out[1].recognition_metadata
    assert all(r.recognition_metadata["recognizer_name"] == "AccountRecognizer"
               for r in (out[0], out[2], out[3]))
    assert out[2].recognition_metadata == out[3].recognition_metadata


def test_explanation_a_caller_shares_stays_shared():
    e = explanation_type()(recognizer="Mine", original_score=0.5)
    a = RecognizerResult("X", 0, 1, 0.5, analysis_explanation=e)
    b = RecognizerResult("X", 2, 3, 0.5, analysis_explanation=e)
    del e
    assert a.analysis_explanation is b.analysis_explanation
    a.analysis_explanation.set_improved_score(0.7)
    assert b.analysis_explanation.score == 0.7
    # Handing one shared explanation to a finding afterwards shares it too.
    out = findings()
    out[1].analysis_explanation = out[0].analysis_explanation
    out[0].analysis_explanation.set_improved_score(0.6)
    assert out[1].analysis_explanation.score == 0.6


def test_findings_passed_back_share_with_what_they_were_copied_from():
    # Not yet looked at when passed on: the copy still refers to the
    # finding's own explanation, not to one its neighbours hold.
    from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import (
        CustomLemmaContextAwareEnhancer,
    )
    out = findings()
    back = CustomLemmaContextAwareEnhancer().enhance_using_context(TEXT, out, None, [])
    assert [b.analysis_explanation is r.analysis_explanation for b, r in zip(back, out)] == \
        [True] * 4
    back[0].analysis_explanation.set_improved_score(0.9)
    assert out[0].analysis_explanation.score == 0.9
    assert out[1].analysis_explanation.score == 0.4


def test_findings_raised_alike_by_context_change_apart():
    from zuvo_privacy.pii_detector import TextAnalyzer
    text = "rekening 123456789012345 dan rekening 223456789012345, rekening 323456789012345"
    out = TextAnalyzer().analyze(text, language="id")
    assert [(r.entity_type, r.score) for r in out] == [("BANK_ACCOUNT", 0.46)] * 3
    explanations = [r.analysis_explanation for r in out]
    assert len({id(e) for e in explanations}) == 3
    assert {e.supportive_context_word for e in explanations} == {"rekening"}
    explanations[1].set_supportive_context_word("gaji")
    explanations[1].set_improved_score(0.9)
    assert [(e.supportive_context_word, e.score) for e in explanations] == \
        [("rekening", 0.46), ("gaji", 0.9), ("rekening", 0.46)]

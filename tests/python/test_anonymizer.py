"""The anonymizer contract: Operation, BaseTextAnonymizer and its component entries."""

import abc
import asyncio
import enum
import inspect

import pytest

from zuvo_core.schema import Component
from zuvo_privacy.pii_detector.anonymizer import BaseTextAnonymizer, Operation

TEXT_MESSAGE = "The input kwargs for anonymizer must include a non-empty `text` key of type `str`."
OPERATION_MESSAGE = "The `operation` for anonymizer must be 'anonymize' or 'deanonymize'."


class Recording(BaseTextAnonymizer):
    def __init__(self):
        self.calls = []

    def anonymize(self, text, entities=None, language="id", conflict_resolution=None,
                  analyzer_score_threshold=0.46, allow_list=None):
        self.calls.append(("anonymize", dict(text=text, entities=entities, language=language,
                                             conflict_resolution=conflict_resolution,
                                             analyzer_score_threshold=analyzer_score_threshold,
                                             allow_list=allow_list)))
        return "A:" + text

    def deanonymize(self, text):
        self.calls.append(("deanonymize", dict(text=text)))
        return "D:" + text


def test_operation_is_a_str_enum():
    assert issubclass(Operation, enum.StrEnum)
    assert [(m.name, m.value) for m in Operation] == [
        ("ANONYMIZE", "anonymize"), ("DEANONYMIZE", "deanonymize")]
    assert Operation.ANONYMIZE == "anonymize" and hash(Operation.DEANONYMIZE) == hash("deanonymize")


def test_contract_is_abstract_component():
    assert BaseTextAnonymizer.__bases__ == (Component, abc.ABC)
    with pytest.raises(TypeError, match="abstract method"):
        BaseTextAnonymizer()
    assert inspect.iscoroutinefunction(BaseTextAnonymizer.execute)
    assert inspect.iscoroutinefunction(BaseTextAnonymizer._run)


@pytest.mark.parametrize("kwargs", [
    {}, {"text": 5}, {"text": ""}, {"text": " \n\t "}, {"text": None, "operation": "anonymize"},
], ids=["missing", "number", "empty", "blank", "none"])
def test_execute_rejects_text(kwargs):
    a = Recording()
    for entry in (a.execute, a._run):
        with pytest.raises(ValueError) as e:
            asyncio.run(entry(**kwargs))
        assert str(e.value) == TEXT_MESSAGE
    assert a.calls == []


@pytest.mark.parametrize("operation,expected", [
    (None, "A"), (Operation.ANONYMIZE, "A"), ("anonymize", "A"),
    (Operation.DEANONYMIZE, "D"), ("deanonymize", "D"),
], ids=["none", "member", "string", "de_member", "de_string"])
def test_execute_dispatches(operation, expected):
    a = Recording()
    kwargs = {"text": "  x  ", "entities": ["PERSON"], "language": "en", "allow_list": ["y"]}
    if operation is not None:
        kwargs["operation"] = operation
    assert asyncio.run(a.execute(**kwargs)) == expected + ":  x  "
    assert asyncio.run(a._run(**kwargs)) == expected + ":  x  "
    name, args = a.calls[0]
    if expected == "A":
        # allow_list is not read by execute: the operation keeps its default.
        assert args == dict(text="  x  ", entities=["PERSON"], language="en",
                            conflict_resolution=None, analyzer_score_threshold=0.46,
                            allow_list=None)
    else:
        assert args == {"text": "  x  "}


def test_execute_without_operation_key_anonymizes_with_defaults():
    a = Recording()
    assert asyncio.run(a.execute(text="x")) == "A:x"
    assert a.calls[0][1]["language"] == "id" and a.calls[0][1]["entities"] is None


@pytest.mark.parametrize("operation", ["Anonymize", "ANONYMIZE", "anonymise", "deanon", 1, b"anonymize"])
def test_execute_refuses_other_operations(operation):
    # A mistyped operation must not return re-identified text as if anonymized.
    a = Recording()
    with pytest.raises(ValueError) as e:
        asyncio.run(a.execute(text="x", operation=operation))
    assert str(e.value) == OPERATION_MESSAGE
    assert a.calls == []


def test_errors_of_the_operation_pass_through():
    class Failing(Recording):
        def deanonymize(self, text):
            raise KeyError("boom")

    with pytest.raises(KeyError):
        asyncio.run(Failing()._run(text="x", operation="deanonymize"))

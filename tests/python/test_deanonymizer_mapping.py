"""The anonymization mapping: numbering, pairing, the cumulative store."""

import threading

import pytest

from zuvo_privacy.pii_detector.constants import RecognizerResult
from zuvo_privacy.pii_detector.text_anonymizer import AnonymizerEngine, EngineResult
from zuvo_privacy.pii_detector.utils.deanonymizer_mapping import (
    DeanonymizerMapping, create_anonymizer_mapping, format_duplicated_operator, get_dict_diff)

OperatorResult = type(AnonymizerEngine().anonymize("x", [RecognizerResult("P", 0, 1, 1.0)]).items[0])


def item(start, entity_type, text):
    return OperatorResult(start=start, end=start + len(text), entity_type=entity_type, text=text,
                          operator="replace")


@pytest.mark.parametrize("name,count,expected", [
    ("<PERSON>", 3, "<PERSON_3>"), ("<PERSON_2>", 5, "<PERSON_5>"), ("John Doe", 2, "John Doe"),
    ("CODE_12", 4, "CODE"), ("<PERSON", 2, "PERSON"), ("A_1_2", 1, "A_1"),
])
def test_format_duplicated_operator(name, count, expected):
    assert format_duplicated_operator(name, count) == expected


TEXT = "Alice met Bob. Then alice left."


def findings():
    return [RecognizerResult("PERSON", 20, 25, 0.9), RecognizerResult("PERSON", 0, 5, 0.9),
            RecognizerResult("PERSON", 10, 13, 0.9)]


def engine_result(texts):
    return EngineResult(text="", items=[item(s, "PERSON", t) for s, t in zip((20, 0, 10), texts)])


@pytest.mark.parametrize("texts,reversed_,skip,expected", [
    (("<PERSON>",) * 3, True, False, {"PERSON": {"<PERSON>": "Alice", "<PERSON_2>": "Bob"}}),
    (("<PERSON>",) * 3, False, False, {"PERSON": {"Alice": "<PERSON>", "Bob": "<PERSON_2>"}}),
    (("x", "<PERSON>", "<person>"), True, False, {"PERSON": {"<PERSON>": "Alice", "<person_2>": "Bob"}}),
    (("<PERSON>",) * 3, True, True, {"PERSON": {"<PERSON>": "Alice"}}),
])
def test_create_anonymizer_mapping(texts, reversed_, skip, expected):
    results, engine = findings(), engine_result(texts)
    got = create_anonymizer_mapping(TEXT, results, engine, is_reversed=reversed_,
                                    skip_format_duplicates=skip)
    assert got == expected
    assert [r.start for r in results] == [0, 10, 20]  # sorted in place
    assert [i.start for i in engine.items] == [0, 10, 20]
    assert got["OTHER"] == {}  # missing types read as empty mappings


def test_create_refuses_unpaired_lists():
    with pytest.raises(ValueError, match="different number"):
        create_anonymizer_mapping(TEXT, findings(), EngineResult(text="", items=[]), is_reversed=True)


def test_worked_example_through_the_store():
    store = DeanonymizerMapping()
    store.update(create_anonymizer_mapping(TEXT, findings(), engine_result(("<PERSON>",) * 3),
                                           is_reversed=True))
    assert store.data == {"PERSON": {"<PERSON_1>": "Alice", "<PERSON_2>": "Bob"}}
    store.update({"PERSON": {"<PERSON>": "Carol", "<PERSON_2>": "Alice"}})
    assert store.data == {"PERSON": {"<PERSON_1>": "Alice", "<PERSON_2>": "Bob", "<PERSON_3>": "Carol"}}


@pytest.mark.parametrize("before,update,skip,after", [
    ({"P": {"<P_1>": "Alice"}}, {"P": {"<P>": "ALICE"}}, False, {"P": {"<P_1>": "Alice", "<P_2>": "ALICE"}}),
    ({}, {"A": {"<A>": "x"}, "B": {"<B>": "x"}}, False, {"A": {"<A_1>": "x"}, "B": {}}),
    ({}, {"P": {"<P>": "a", "John_7": "b"}}, True, {"P": {"<P>": "a", "John_7": "b"}}),
    ({}, {"P": {"<a>b": "a"}}, False, {"P": {"ab": "a"}}),
    # Mends: a caller's higher number is not overwritten; cleaned keys do not
    # collide; empty values are never recorded.
    ({"P": {"<P_2>": "a"}}, {"P": {"<P>": "b", "<P_1>": "c"}}, False,
     {"P": {"<P_2>": "a", "<P_3>": "b", "<P_4>": "c"}}),
    ({}, {"E": {"EMP_1": "a", "EMP_2": "b"}}, False, {"E": {"EMP": "a", "EMP_2": "b"}}),
    ({}, {"P": {"": "a", "<P>": ""}}, False, {"P": {}}),
])
def test_update(before, update, skip, after):
    store = DeanonymizerMapping(before, skip)
    store.update(update)
    assert store.data == after


def test_fields_copies_equality_and_repr():
    store = DeanonymizerMapping(skip_format_duplicates=True)
    assert store.mapping["NEW"]["missing"] == ""  # defaulting, as a copy
    data = store.data
    data["X"] = {}
    assert store.data == {}
    with pytest.raises(KeyError):
        store.data["X"]
    assert DeanonymizerMapping({"P": {"<P>": "a"}}, True) == DeanonymizerMapping(mapping={"P": {"<P>": "a"}},
                                                                              skip_format_duplicates=True)
    assert DeanonymizerMapping() != DeanonymizerMapping(skip_format_duplicates=True)
    assert repr(DeanonymizerMapping()) == "DeanonymizerMapping(mapping={}, skip_format_duplicates=False)"


def test_get_dict_diff():
    first = {"P": {"<P_1>": "Alice", "<P_2>": "Bob"}}
    assert get_dict_diff(first, first) == []
    assert get_dict_diff(first, {"P": {"<P_2>": "Rob"}}) == [
        {"pii_type": "P", "anonymized_value": "<P_2>", "pii_value": "Rob"}]
    with pytest.raises(KeyError):
        get_dict_diff(first, {"Q": {"x": "y"}})
    assert get_dict_diff(DeanonymizerMapping().mapping, {"Q": {"x": "y"}}) == [
        {"pii_type": "Q", "anonymized_value": "x", "pii_value": "y"}]


def test_concurrent_updates_lose_no_pairs():
    store = DeanonymizerMapping()

    def work(t):
        for i in range(200):
            store.update({"PERSON": {"<PERSON>": f"n{t}-{i}"}})

    threads = [threading.Thread(target=work, args=(t,)) for t in range(4)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    assert len(store.data["PERSON"]) == 800
    assert len(set(store.data["PERSON"].values())) == 800

"""The synchronous entity-recognition service recognizer and the Prosa recognizer,
against HTTP servers on 127.0.0.1 that each test starts and stops."""

import json
import logging

import pytest
import requests

from test_remote_support import Reply, Service, ner_answer, refusing_port, unaccepted_port
from zuvo_privacy.pii_detector.constants import (
    DEFAULT_PROSA_SUPPORTED_PII_ENTITIES,
    PROSA_ENTITY_MAP,
    ZUVO_PRIVACY_ENTITIES,
    ProsaNERConstant,
    RecognizerResult,
)
from zuvo_privacy.pii_detector.recognizer import orvane_ner_api_remote_recognizer as ner
from zuvo_privacy.pii_detector.recognizer import prosa_remote_recognizer as prosa
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer

NER_LOGGER = ner.__name__
PROSA_LOGGER = prosa.__name__
TEXT = "Budi Santoso bekerja di Jakarta."  # Budi Santoso 0..12, Jakarta 24..31


def spans(results, text=TEXT):
    return [(r.entity_type, text[r.start : r.end], r.score) for r in results]


# --- entity-recognition service: construction and conversion ------------------


def test_defaults_of_the_synchronous_recognizer():
    r = ner.OrvaneNerApiRemoteRecognizer("http://127.0.0.1:1/ner", supported_entities=[],
                                         api_headers={})
    assert r.api_endpoint == "http://127.0.0.1:1/ner"
    assert r.api_headers == {} and r.api_timeout == 60.0
    assert r.supported_entities == list(ZUVO_PRIVACY_ENTITIES)
    assert (r.name, r.supported_language, r.version) == ("OrvaneNerApiRemoteRecognizer", "en",
                                                         "0.1.0")
    assert isinstance(r, ner.RemoteRecognizer) and isinstance(r, ner.OrvaneNerApiRemoteRecognizerBase)
    headers = {"Authorization": "Bearer t"}
    assert ner.OrvaneNerApiRemoteRecognizer("u", api_headers=headers).api_headers is headers


def test_conversion_explains_each_finding_and_subclasses_name_themselves():
    class Mine(ner.OrvaneNerApiRemoteRecognizer):
        pass

    answer = ner_answer(("PERSON", 0, 12, 0.9))
    for cls in (ner.OrvaneNerApiRemoteRecognizer, Mine):
        (result,) = cls("u")._convert_response_to_recognizer_result(None, answer)
        assert (result.entity_type, result.start, result.end, result.score) == ("PERSON", 0, 12, 0.9)
        assert result.recognition_metadata == {"name": "PERSON"}
        e = result.analysis_explanation
        assert e.recognizer == cls.__name__ and e.original_score == 0.9
        assert e.textual_explanation == (
            "Identified as PERSON by OrvaneNerApiRemoteRecognizer's Named Entity Recognition")
    e = ner.OrvaneNerApiRemoteRecognizerBase.build_analysis_explanation("N", 0.4, "why")
    assert (e.recognizer, e.original_score, e.textual_explanation) == ("N", 0.4, "why")


@pytest.mark.parametrize(
    "entities, answer, expected, logged",
    [
        (None, {}, [], []),
        (None, {"entities": []}, [], []),
        ([], ner_answer(("A", 0, 1, 0.5), ("B", 1, 2, 0.5)), ["A", "B"], []),
        (["PERSON"], ner_answer(("person", 0, 1, 0.5), ("PERSON", 1, 2, 0.5)), ["PERSON"], []),
        (None, {"entities": [{"entity_type": "A", "start": 0, "end": 1}]}, [],
         ["Error processing entity: 'score'"]),
        (None, {"entities": [{"entity_type": "A", "end": 1}]}, [],
         ["Error processing entity: 'start'"]),
        (["A"], {"entities": [{"start": 0, "end": 1, "score": 1}]}, [],
         ["Error processing entity: 'entity_type'"]),
    ],
)
def test_conversion_table(caplog, entities, answer, expected, logged):
    caplog.set_level(logging.ERROR, logger=NER_LOGGER)
    got = ner.OrvaneNerApiRemoteRecognizerBase.convert_response_to_recognizer_result(
        entities, answer, "N", "{}")
    assert [r.entity_type for r in got] == expected
    assert [rec.getMessage() for rec in caplog.records] == logged


# --- entity-recognition service over HTTP --------------------------------------


def test_posts_the_text_and_returns_the_service_findings():
    answer = ner_answer(("PERSON", 0, 12, 0.9), ("LOCATION", 24, 31, 0.8))
    with Service(Reply(body=answer)) as service:
        r = ner.OrvaneNerApiRemoteRecognizer(service.url(), api_headers={"X-Token": "t"})
        results = r.analyze(TEXT)
    assert spans(results) == [("PERSON", "Budi Santoso", 0.9), ("LOCATION", "Jakarta", 0.8)]
    (request,) = service.requests
    assert json.loads(request["body"]) == {"text": TEXT}
    assert request["headers"]["X-Token"] == "t"
    assert request["headers"]["Content-Type"] == "application/json"


def test_text_outside_ascii_and_offsets_in_code_points():
    text = "Dr. \U0001F600 Siti\ud800 di Bandung"
    start = text.index("Siti")
    with Service(Reply(body=ner_answer(("PERSON", start, start + 4, 0.7)))) as service:
        results = ner.OrvaneNerApiRemoteRecognizer(service.url()).analyze(text)
    assert spans(results, text) == [("PERSON", "Siti", 0.7)]
    assert json.loads(service.requests[0]["body"])["text"] == text


def test_unusable_offsets_and_scores_are_checked(caplog):
    caplog.set_level(logging.WARNING, logger=NER_LOGGER)
    answer = ner_answer(
        ("A", 0, 4, 1.5), ("B", 5, 5, 0.5), ("C", 3, 2, 0.5), ("D", -1, 2, 0.5),
        ("E", 0, len(TEXT) + 1, 0.5), ("F", 0.0, 2, 0.5), ("G", "0", 2, 0.5), ("H", 0, 4, -2),
        ("I", 0, 4, None),
    )
    with Service(Reply(body=answer)) as service:
        results = ner.OrvaneNerApiRemoteRecognizer(service.url()).analyze(TEXT)
    assert [(r.entity_type, r.start, r.end, r.score) for r in results] == [
        ("A", 0, 4, 1.0), ("H", 0, 4, 0.0)]
    assert "7" in caplog.text and TEXT not in caplog.text


@pytest.mark.parametrize("status", [400, 401, 404, 500, 503])
def test_error_status_raises_and_logs_nothing(caplog, status):
    caplog.set_level(logging.DEBUG, logger=NER_LOGGER)
    with Service(Reply(status=status, body={"entities": []})) as service:
        with pytest.raises(requests.HTTPError) as raised:
            ner.OrvaneNerApiRemoteRecognizer(service.url()).analyze(TEXT)
    assert raised.value.response.status_code == status
    assert caplog.records == []


@pytest.mark.parametrize("status", [301, 302, 303, 307, 308])
def test_redirect_is_an_error_and_is_not_followed(status):
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1)))) as elsewhere:
        with Service(Reply(status=status, headers={"Location": elsewhere.url()})) as service:
            with pytest.raises(requests.HTTPError) as raised:
                ner.OrvaneNerApiRemoteRecognizer(service.url()).analyze(TEXT)
    assert raised.value.response.status_code == status
    assert elsewhere.requests == []


@pytest.mark.parametrize(
    "body, error",
    [
        (b"<html>busy</html>", requests.exceptions.JSONDecodeError),
        (b"", requests.exceptions.JSONDecodeError),
        (b'{"entities": [', requests.exceptions.JSONDecodeError),
        (b"[]", TypeError),
        (b'{"entities": {"a": 1}}', TypeError),
        (b'{"entities": ["PERSON"]}', TypeError),
    ],
)
def test_unreadable_or_misshapen_answer_raises(body, error):
    with Service(Reply(body=body)) as service:
        with pytest.raises(error):
            ner.OrvaneNerApiRemoteRecognizer(service.url()).analyze(TEXT)


def test_answer_the_client_decodes_but_strict_json_does_not():
    # Python's decoder accepts NaN; such a score is dropped, the rest is kept.
    body = b'{"entities": [{"entity_type": "A", "start": 0, "end": 4, "score": NaN},' \
           b' {"entity_type": "B", "start": 0, "end": 4, "score": 0.5}]}'
    with Service(Reply(body=body)) as service:
        results = ner.OrvaneNerApiRemoteRecognizer(service.url()).analyze(TEXT)
    assert [r.entity_type for r in results] == ["B"]


def test_refused_connection_and_time_outs_reach_the_caller():
    with refusing_port() as port:
        with pytest.raises(requests.ConnectionError):
            ner.OrvaneNerApiRemoteRecognizer(f"http://127.0.0.1:{port}/ner").analyze(TEXT)
    with unaccepted_port() as port:
        with pytest.raises(requests.ConnectTimeout):
            ner.OrvaneNerApiRemoteRecognizer(f"http://127.0.0.1:{port}/ner",
                                             api_timeout=0.3).analyze(TEXT)
    with Service(Reply(stall=True)) as service:
        with pytest.raises(requests.ReadTimeout):
            ner.OrvaneNerApiRemoteRecognizer(service.url(), api_timeout=0.3).analyze(TEXT)


# --- Prosa --------------------------------------------------------------------


def prosa_item(code, start, length):
    return {"begin_offset": start, "length": length, "type": code, "score": 0.99}


def test_prosa_construction():
    r = prosa.ProsaRemoteRecognizer("http://127.0.0.1:1/ner", "key-1")
    assert r.supported_entities_list is DEFAULT_PROSA_SUPPORTED_PII_ENTITIES
    assert r.get_supported_entities() is DEFAULT_PROSA_SUPPORTED_PII_ENTITIES
    assert list(r.headers.items()) == [("Content-Type", "application/json"),
                                       ("User-Agent", "ZUVO-Privacy"), ("x-api-key", "key-1")]
    assert (r.name, r.supported_language, r.version) == ("ProsaRemoteRecognizer", "id", "1.0")
    assert isinstance(r, prosa.RemoteRecognizer)


def test_prosa_label_table_is_the_constants_map():
    answer = {"e": [prosa_item(code, 0, 2) for code in PROSA_ENTITY_MAP]}
    got = prosa.ProsaRemoteRecognizer._convert_response_to_recognizer_result(answer)
    assert [r.entity_type for r in got] == [str(v) for v in PROSA_ENTITY_MAP.values()]
    assert all(r.score == 0.5 and r.recognition_metadata == {"name": r.entity_type} for r in got)
    assert all(r.analysis_explanation is None for r in got)


def test_prosa_finds_people_places_and_organisations():
    answer = {
        "entities": [prosa_item("PER", 0, 12), prosa_item("ORG", 13, 7), prosa_item("LOC", 24, 7),
                     prosa_item("DTE", 0, 4)],
    }
    with Service(Reply(body=answer)) as service:
        r = prosa.ProsaRemoteRecognizer(service.url(), "key-1")
        results = r.analyze(TEXT)
        assert [x.entity_type for x in r.analyze(TEXT, entities=[])] == []
        assert [x.entity_type for x in r.analyze(TEXT, entities=["DATE_TIME"])] == ["DATE_TIME"]
        assert r.analyze(TEXT, entities=["ORGANIZATION_NAME"]) == []
    assert spans(results) == [("PERSON", "Budi Santoso", 0.5), ("ORGANIZATION", "bekerja", 0.5),
                              ("LOCATION", "Jakarta", 0.5)]
    request = service.requests[0]
    assert list(json.loads(request["body"]).items()) == [("version", "v2"), ("text", TEXT)]
    assert request["headers"]["x-api-key"] == "key-1"
    assert request["headers"]["User-Agent"] == "ZUVO-Privacy"


@pytest.mark.parametrize(
    "answer, expected",
    [
        ({}, []),
        ({"a": [], "b": []}, []),
        ({"b": [prosa_item("LOC", 24, 7)], "a": [prosa_item("PER", 0, 4)]}, ["LOCATION", "PERSON"]),
        ({"e": [{"begin_offset": None}, prosa_item("PER", 0, None), prosa_item("XYZ", 0, 4)]}, []),
        # harmless extra members do not end the analysis
        ({"status": "ok", "took": 3, "meta": {"v": 2}, "e": [prosa_item("PER", 0, 4)]},
         ["PERSON"]),
        # spans that do not fit the text are dropped
        ({"e": [prosa_item("PER", 30, 5), prosa_item("PER", -1, 2), prosa_item("PER", 1, 0),
                prosa_item("PER", 1.5, 2), prosa_item("PER", 0, 4)]}, ["PERSON"]),
    ],
)
def test_prosa_answers(caplog, answer, expected):
    caplog.set_level(logging.ERROR, logger=PROSA_LOGGER)
    with Service(Reply(body=answer)) as service:
        got = prosa.ProsaRemoteRecognizer(service.url(), "k", ["PERSON", "LOCATION"]).analyze(TEXT)
    assert [r.entity_type for r in got] == expected
    assert caplog.records == []


@pytest.mark.parametrize(
    "body, error",
    [
        (b"not json", requests.exceptions.JSONDecodeError),
        (b'{"e": [{"length": 3, "type": "PER"}]}', KeyError),
        (b'{"e": [{"begin_offset": 3, "type": "PER"}]}', KeyError),
        (b"[1, 2]", TypeError),
    ],
)
def test_prosa_unreadable_answer_raises_unlogged(caplog, body, error):
    caplog.set_level(logging.DEBUG, logger=PROSA_LOGGER)
    with Service(Reply(body=body)) as service:
        with pytest.raises(error):
            prosa.ProsaRemoteRecognizer(service.url(), "k").analyze(TEXT)
    assert caplog.records == []


def prosa_failure(caplog, url, key="key-1", timeout=None, monkeypatch=None):
    if timeout is not None:
        monkeypatch.setattr(ProsaNERConstant, "RESPONSE_TIMEOUT", timeout)
    caplog.set_level(logging.DEBUG, logger=PROSA_LOGGER)
    assert prosa.ProsaRemoteRecognizer(url, key).analyze(TEXT) == []
    (record,) = caplog.records
    assert record.levelno == logging.ERROR
    return record.getMessage()


@pytest.mark.parametrize("status", [301, 401, 404, 500, 503])
def test_prosa_error_status_is_logged_with_the_status(caplog, status):
    with Service(Reply(status=status, headers={"Location": "http://127.0.0.1:1/x"})) as service:
        assert prosa_failure(caplog, service.url()) == f"Prosa API returned {status}"
    assert len(service.requests) == 1


def test_prosa_transport_failures_are_logged_without_query(caplog, monkeypatch):
    with refusing_port() as port:
        url = f"http://127.0.0.1:{port}/ner?token=q-secret"
        assert prosa_failure(caplog, url) == (
            f"Failed to connect to Prosa API at http://127.0.0.1:{port}/ner")
    caplog.clear()
    with unaccepted_port() as port:  # connect time-out: the connection-error branch
        url = f"http://127.0.0.1:{port}/ner"
        assert prosa_failure(caplog, url, timeout=0.3, monkeypatch=monkeypatch) == (
            f"Failed to connect to Prosa API at {url}")
    caplog.clear()
    with Service(Reply(stall=True)) as service:
        assert prosa_failure(caplog, service.url() + "?token=q-secret", timeout=0.3,
                             monkeypatch=monkeypatch) == (
            f"Request to Prosa API at {service.url()} timed out")
    caplog.clear()
    message = prosa_failure(caplog, "127.0.0.1/ner?token=q-secret")
    assert message.startswith(
        "Failed to connect to Prosa API at 127.0.0.1/ner due to unexpected error: ")
    assert "q-secret" not in message


@pytest.mark.parametrize(
    "key",
    ["secret-key-123\n", " secret-key-123", "secret-key-123\r\nX-Other: 1", "two-part-key\nsecond-part-key\n\tfold"],
)
def test_prosa_key_never_reaches_the_log(caplog, key):
    with Service(Reply(body={})) as service:
        message = prosa_failure(caplog, service.url(), key=key)
    assert "unexpected error" in message and "[REDACTED]" in message
    for piece in [key, key.strip(), repr(key)[1:-1]] + [p for p in key.split() if len(p) > 5]:
        assert piece not in message


@pytest.mark.parametrize("key", ["1", "0", "test", "api", "API", "Prosa", "to", "at", "out"])
def test_prosa_short_keys_leave_the_fixed_message_whole(caplog, monkeypatch, key):
    # The key is redacted only in what comes from outside (address, client error
    # text), never inside the system's own words and numbers.
    with Service(Reply(status=401)) as service:
        assert prosa_failure(caplog, service.url(), key=key) == "Prosa API returned 401"
    caplog.clear()
    with refusing_port() as port:
        message = prosa_failure(caplog, f"http://127.0.0.1:{port}/ner", key=key)
    prefix = "Failed to connect to Prosa API at "
    assert message.startswith(prefix) and key not in message[len(prefix):]
    caplog.clear()
    with Service(Reply(stall=True)) as service:
        message = prosa_failure(caplog, service.url(), key=key, timeout=0.2,
                                monkeypatch=monkeypatch)
    prefix, suffix = "Request to Prosa API at ", " timed out"
    assert message.startswith(prefix) and message.endswith(suffix)
    assert key not in message[len(prefix):-len(suffix)]


# --- through the text analyzer ----------------------------------------------------


@pytest.fixture(scope="module")
def ner_service():
    def reply(path, body):
        text = json.loads(body)["text"]
        start = text.find("Budi Santoso")
        found = [("PERSON", start, start + 12, 0.95)] if start >= 0 else []
        if path.startswith("/prosa"):
            return Reply(body={"entities": [prosa_item("PER", s, 12) for _, s, _, _ in found]})
        return Reply(body=ner_answer(*found))

    with Service(reply) as service:
        yield service


def test_text_analyzer_uses_the_synchronous_recognizers(ner_service):
    text = "Halo, nama saya Budi Santoso dari kantor pusat."
    for recognizer in (
        ner.OrvaneNerApiRemoteRecognizer(ner_service.url(), supported_language="id"),
        prosa.ProsaRemoteRecognizer(ner_service.url("/prosa"), "k"),
    ):
        results = TextAnalyzer(additional_recognizers=[recognizer]).analyze(text)
        assert ("PERSON", "Budi Santoso") in [(r.entity_type, text[r.start : r.end])
                                              for r in results]
        assert all(isinstance(r, RecognizerResult) for r in results)


def test_text_analyzer_resolves_the_asynchronous_recognizer(ner_service):
    text = "Halo, nama saya Budi Santoso dari kantor pusat."
    recognizer = ner.OrvaneNerApiRemoteRecognizerAsync(ner_service.url(), supported_language="id")
    analyzer = TextAnalyzer(additional_recognizers=[recognizer])
    for _ in range(2):
        results = analyzer.analyze(text)
        assert ("PERSON", "Budi Santoso") in [(r.entity_type, text[r.start : r.end])
                                              for r in results]
    runner = TextAnalyzer._get_async_awaitable_runner()
    assert recognizer._client_loop is runner._loop
    runner.run(recognizer.close())
    assert recognizer._client is None

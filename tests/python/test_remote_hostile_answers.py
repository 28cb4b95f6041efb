"""Answers a hostile or broken peer can send to the remote recognizers: nesting
without end, values that hold themselves, integers beyond any machine type,
bodies without end and bodies that are not UTF-8. Each is refused with the
error of a misshapen or unreadable answer, or read as it is; none takes the
process down or holds memory without bound. A status line that echoes the key
or the text reaches neither the caller's error nor a log. Servers run on
127.0.0.1, started and stopped by each test."""

import asyncio
import json
import logging
import sys

import httpx
import pytest
import requests

from test_remote_support import Reply, Service, ner_answer
from zuvo_privacy.pii_detector.recognizer import orvane_ner_api_remote_recognizer as ner
from zuvo_privacy.pii_detector.recognizer import prosa_remote_recognizer as prosa

TEXT = "Budi Santoso bekerja di Jakarta."
DEEP = 100_000


def nested(depth, leaf=0):
    value = leaf
    for _ in range(depth):
        value = [value]
    return value


def holds_itself():
    answer = {"entities": []}
    answer["entities"].append(answer)
    return answer


def run_async(recognizer, text=TEXT):
    async def go():
        async with recognizer:
            return await recognizer.analyze(text)

    return asyncio.run(go())


def sync_ner(url):
    return ner.OrvaneNerApiRemoteRecognizer(url).analyze(TEXT)


def async_ner(url):
    return run_async(ner.OrvaneNerApiRemoteRecognizerAsync(url))


def prosa_call(url):
    return prosa.ProsaRemoteRecognizer(url, "k").analyze(TEXT)


NER_ANSWER = json.dumps(ner_answer(("PERSON", 0, 12, 0.9))).encode()
PROSA_ANSWER = json.dumps({"e": [{"begin_offset": 0, "length": 12, "type": "PER"}]}).encode()

# Each road, with the decoding error its client gives for an unreadable body
# and an answer of one PERSON finding.
ROADS = [
    pytest.param(sync_ner, requests.exceptions.JSONDecodeError, NER_ANSWER, id="sync"),
    pytest.param(async_ner, json.JSONDecodeError, NER_ANSWER, id="async"),
    pytest.param(prosa_call, requests.exceptions.JSONDecodeError, PROSA_ANSWER, id="prosa"),
]


# --- nesting ---------------------------------------------------------------------


@pytest.mark.parametrize(
    "answer",
    [
        pytest.param({"entities": [], "meta": nested(DEEP)}, id="deep ignored member"),
        pytest.param(nested(DEEP), id="deep list"),
        pytest.param(holds_itself(), id="finding holds the answer"),
        pytest.param((lambda a: a.update(me=a) or a)({"entities": []}), id="member holds the answer"),
    ],
)
def test_direct_conversion_refuses_deep_and_cyclic_values(answer):
    with pytest.raises(TypeError):
        ner.OrvaneNerApiRemoteRecognizerBase.convert_response_to_recognizer_result(
            None, answer, "N", "{}")
    with pytest.raises(TypeError):
        prosa.ProsaRemoteRecognizer._convert_response_to_recognizer_result(answer)


def test_nesting_that_real_answers_might_have_is_read():
    answer = ner_answer(("PERSON", 0, 12, 0.9))
    answer["meta"] = nested(50, {"a": 1})
    (found,) = ner.OrvaneNerApiRemoteRecognizerBase.convert_response_to_recognizer_result(
        None, answer, "N", "{}")
    assert (found.entity_type, found.start, found.end) == ("PERSON", 0, 12)


class SyncOwn(ner.OrvaneNerApiRemoteRecognizer):
    def _convert_response_to_recognizer_result(self, entities, ner_results):
        return []


class AsyncOwn(ner.OrvaneNerApiRemoteRecognizerAsync):
    def _convert_response_to_recognizer_result(self, entities, ner_results):
        return []


class ProsaOwn(prosa.ProsaRemoteRecognizer):
    @staticmethod
    def _convert_response_to_recognizer_result(detection_result):
        return []


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda url: SyncOwn(url).analyze(TEXT), id="sync subclass"),
        pytest.param(lambda url: run_async(AsyncOwn(url)), id="async subclass"),
        pytest.param(lambda url: ProsaOwn(url, "k").analyze(TEXT), id="prosa subclass"),
        pytest.param(sync_ner, id="sync"),
        pytest.param(async_ner, id="async"),
        pytest.param(prosa_call, id="prosa"),
    ],
)
@pytest.mark.parametrize(
    "body",
    [
        pytest.param(b"[" * DEEP + b"]" * DEEP, id="brackets"),
        pytest.param(b'{"entities": [], "x": ' + b'{"a": ' * DEEP + b"1" + b"}" * DEEP + b"}",
                     id="objects in an ignored member"),
        # not strict JSON at first, so the client's own decoder gets it
        pytest.param(b"[NaN, " + b"[" * DEEP + b"]" * DEEP + b"]", id="for the client's decoder"),
    ],
)
def test_deep_answers_from_the_network_are_misshapen(call, body):
    with Service(Reply(body=body)) as service:
        with pytest.raises(TypeError):
            call(service.url())


# --- integers beyond 64 bits ---------------------------------------------------------


BIG = [10**19, -(10**19), 10**25, 10**400, -(10**5000)]


@pytest.mark.parametrize("big", BIG, ids=["2^64-ish", "negative", "25 digits", "400 digits",
                                          "5000 digits"])
def test_big_integers_in_ignored_keys_are_passed_over(big):
    answer = ner_answer(("PERSON", 0, 12, 0.9))
    answer["took"] = big
    answer["entities"][0]["id"] = big
    (found,) = ner.OrvaneNerApiRemoteRecognizerBase.convert_response_to_recognizer_result(
        None, answer, "N", "{}")
    assert (found.entity_type, found.start, found.end) == ("PERSON", 0, 12)
    items = {"took": big, "e": [{"begin_offset": 0, "length": 4, "type": "PER", "id": big}]}
    (found,) = prosa.ProsaRemoteRecognizer._convert_response_to_recognizer_result(items)
    assert (found.entity_type, found.start, found.end) == ("PERSON", 0, 4)


@pytest.mark.parametrize("big", BIG[:4], ids=["2^64-ish", "negative", "25 digits", "400 digits"])
def test_big_integers_where_values_are_read_drop_the_finding(caplog, big):
    caplog.set_level(logging.WARNING)
    answer = {"entities": [{"entity_type": "A", "start": 0, "end": big, "score": 1},
                           {"entity_type": "B", "start": big, "end": 2, "score": 1},
                           {"entity_type": "C", "start": 0, "end": 2, "score": big},
                           {"entity_type": "D", "start": 0, "end": 2, "score": 1}]}
    got = ner.OrvaneNerApiRemoteRecognizerBase.convert_response_to_recognizer_result(
        None, answer, "N", "{}")
    assert "D" in [r.entity_type for r in got]
    items = {"e": [{"begin_offset": big, "length": 4, "type": "PER"},
                   {"begin_offset": 0, "length": big, "type": "PER"}]}
    assert prosa.ProsaRemoteRecognizer._convert_response_to_recognizer_result(items) == []


@pytest.mark.parametrize("literal", ["18446744073709551616", "-99999999999999999999999",
                                     "1" + "0" * 400])
def test_big_integers_from_the_network_reach_a_subclass_exactly(literal):
    seen = []

    class Keeps(ner.OrvaneNerApiRemoteRecognizer):
        def _convert_response_to_recognizer_result(self, entities, ner_results):
            seen.append(ner_results)
            return super()._convert_response_to_recognizer_result(entities, ner_results)

    body = ('{"took": %s, "entities": [{"entity_type": "PERSON", "start": 0, "end": 12,'
            ' "score": 0.9, "id": %s}]}' % (literal, literal)).encode()
    with Service(Reply(body=body)) as service:
        (found,) = Keeps(service.url()).analyze(TEXT)
    assert found.entity_type == "PERSON"
    body = ('{"took": %s, "e": [{"begin_offset": 0, "length": 12, "type": "PER", "id": %s}]}'
            % (literal, literal)).encode()
    with Service(Reply(body=body)) as service:
        assert [r.entity_type for r in prosa_call(service.url())] == ["PERSON"]
    (answer,) = seen
    assert answer["took"] == int(literal) and type(answer["took"]) is int
    assert answer["entities"][0]["id"] == int(literal)


# --- bodies without end ---------------------------------------------------------------


@pytest.mark.parametrize("road, error, answer", ROADS)
def test_an_endless_body_is_cut_at_the_bound(road, error, answer, monkeypatch):
    limit = 1 << 20
    for cls in (ner.OrvaneNerApiRemoteRecognizerBase, prosa.ProsaRemoteRecognizer):
        monkeypatch.setattr(cls, "MAX_ANSWER_BYTES", limit)
    with Service(Reply(endless=b"[1, ")) as service:
        with pytest.raises(error):
            road(service.url())
    # What the socket buffers held besides: far below the whole stream.
    assert service.sent < limit + (16 << 20)


@pytest.mark.parametrize("road, error, answer", ROADS)
def test_the_bound_holds_for_a_long_body_with_a_length(road, error, answer, monkeypatch):
    for cls in (ner.OrvaneNerApiRemoteRecognizerBase, prosa.ProsaRemoteRecognizer):
        monkeypatch.setattr(cls, "MAX_ANSWER_BYTES", 4096)
    at_bound = answer + b" " * (4096 - len(answer))
    with Service(Reply(body=at_bound)) as service:
        assert [r.entity_type for r in road(service.url())] == ["PERSON"]
    with Service(Reply(body=at_bound + b" ")) as service:
        with pytest.raises(error):
            road(service.url())


@pytest.mark.parametrize("road, error, answer", ROADS)
def test_the_largest_bound_reads_the_whole_body(road, error, answer, monkeypatch):
    for cls in (ner.OrvaneNerApiRemoteRecognizerBase, prosa.ProsaRemoteRecognizer):
        monkeypatch.setattr(cls, "MAX_ANSWER_BYTES", sys.maxsize)
    with Service(Reply(body=answer)) as service:
        assert [r.entity_type for r in road(service.url())] == ["PERSON"]


def test_the_bound_is_a_setting_of_each_recognizer():
    default = ner.OrvaneNerApiRemoteRecognizerBase.MAX_ANSWER_BYTES
    assert 1 << 20 <= default <= 64 << 20
    assert prosa.ProsaRemoteRecognizer.MAX_ANSWER_BYTES == default
    r = ner.OrvaneNerApiRemoteRecognizer("http://127.0.0.1:1/ner")
    r.MAX_ANSWER_BYTES = 10
    with Service(Reply(body=NER_ANSWER)) as service:
        r.api_endpoint = service.url()
        with pytest.raises(requests.exceptions.JSONDecodeError):
            r.analyze(TEXT)
        assert len(ner.OrvaneNerApiRemoteRecognizer(service.url()).analyze(TEXT)) == 1


def test_an_error_status_wins_over_a_long_body(monkeypatch, caplog):
    monkeypatch.setattr(ner.OrvaneNerApiRemoteRecognizerBase, "MAX_ANSWER_BYTES", 1 << 16)
    monkeypatch.setattr(prosa.ProsaRemoteRecognizer, "MAX_ANSWER_BYTES", 1 << 16)
    with Service(Reply(status=500, endless=b"x")) as service:
        with pytest.raises(requests.HTTPError) as raised:
            sync_ner(service.url())
        assert raised.value.response.status_code == 500
        assert len(raised.value.response.content) == 1 << 16
        caplog.set_level(logging.ERROR, logger=prosa.__name__)
        assert prosa_call(service.url()) == []
    assert caplog.messages == ["Prosa API returned 500"]


# --- bodies that are not valid UTF-8 ---------------------------------------------------


def ner_body(*findings, tail=b""):
    """An answer of findings given as (type, score) byte strings, and `tail` after them."""
    items = b", ".join(b'{"entity_type": "%s", "start": 0, "end": 12, "score": %s}' % f
                       for f in findings)
    return b'{"entities": [' + items + b"]" + tail + b"}"


DECODE_ERROR = object()  # the road's own decoding error


# Bad sequences read as U+FFFD, one for each piece that Python's "replace" cuts out.
@pytest.mark.parametrize(
    "body, expected",
    [
        pytest.param(ner_body((b"PER\xffSON", b"0.9")), ["PER\ufffdSON"],
                     id="stray byte in a value"),
        pytest.param(ner_body((b"A\xe2\x82", b"0.9")), ["A\ufffd"], id="cut sequence"),
        pytest.param(ner_body((b"A\xed\xa0\x80", b"0.9")), ["A\ufffd\ufffd\ufffd"],
                     id="encoded surrogate"),
        pytest.param(ner_body((b"A\xc0\xaf", b"0.9")), ["A\ufffd\ufffd"], id="overlong form"),
        pytest.param(ner_body((b"PERSON", b"0.9"), tail=b', "note": "\xc3("'), ["PERSON"],
                     id="in an ignored member"),
        # not strict JSON either, so the client's own decoder gets it
        pytest.param(ner_body((b"A\xff", b"NaN"), (b"B\xfe", b"0.5")), ["B\ufffd"],
                     id="for the client's decoder"),
        pytest.param(ner_body((b"PERSON", b"0.9")) + b"\xff", DECODE_ERROR,
                     id="after the document"),
        pytest.param(b"\xff" + ner_body((b"PERSON", b"0.9")), DECODE_ERROR,
                     id="before the document"),
    ],
)
@pytest.mark.parametrize("road, error, answer", ROADS[:2])
def test_a_body_that_is_not_utf8_is_read_alike_by_both_clients(road, error, answer, body,
                                                                expected):
    with Service(Reply(body=body)) as service:
        if expected is DECODE_ERROR:
            with pytest.raises(error):
                road(service.url())
        else:
            assert [r.entity_type for r in road(service.url())] == expected


# --- status lines that echo what they were sent ------------------------------------------


KEY = "zk-live-7f3e91c2a4"
ECHO = f"{KEY} {TEXT}"


def messages(error):
    """The messages of `error` and of every error it was raised from or during."""
    seen, out = set(), []
    while error is not None and id(error) not in seen:
        seen.add(id(error))
        out.append(str(error))
        out.extend(repr(a) for a in error.args)
        error = error.__cause__ or error.__context__
    return out


@pytest.mark.parametrize("status", [302, 401, 500, 503])
@pytest.mark.parametrize(
    "call, error",
    [
        pytest.param(lambda url: ner.OrvaneNerApiRemoteRecognizer(
            url, api_headers={"x-api-key": KEY}).analyze(TEXT), requests.HTTPError, id="sync"),
        pytest.param(lambda url: run_async(ner.OrvaneNerApiRemoteRecognizerAsync(
            url, api_headers={"x-api-key": KEY})), httpx.HTTPStatusError, id="async"),
    ],
)
def test_a_reason_phrase_that_echoes_the_key_and_text_goes_nowhere(caplog, call, error, status):
    caplog.set_level(logging.DEBUG)
    with Service(Reply(status=status, reason=ECHO)) as service:
        with pytest.raises(error) as raised:
            call(service.url())
    assert raised.value.response.status_code == status
    assert str(status) in str(raised.value)
    for text in messages(raised.value) + [r.getMessage() for r in caplog.records]:
        assert KEY not in text and TEXT not in text


@pytest.mark.parametrize("status", [302, 500])
def test_prosa_logs_nothing_of_an_echoing_reason_phrase(caplog, status):
    caplog.set_level(logging.DEBUG)
    with Service(Reply(status=status, reason=ECHO)) as service:
        assert prosa.ProsaRemoteRecognizer(service.url(), KEY).analyze(TEXT) == []
    assert f"Prosa API returned {status}" in caplog.messages
    for record in caplog.records:
        assert KEY not in record.getMessage() and TEXT not in record.getMessage()


def test_the_async_clients_lines_keep_their_place_and_others_are_untouched(caplog):
    caplog.set_level(logging.DEBUG)

    async def own_request(url):
        async with httpx.AsyncClient() as client:
            return (await client.post(url)).status_code

    with Service(Reply(status=500, reason=ECHO)) as service:
        with pytest.raises(httpx.HTTPStatusError):
            async_ner(service.url())
        ours = [r.getMessage() for r in caplog.records if r.name == "httpx"]
        assert ours == [f'HTTP Request: POST {service.url()} "HTTP/1.1 500 Internal Server Error"']
        caplog.clear()
        # A request of the caller's own client is logged as the client logs it.
        assert asyncio.run(own_request(service.url())) == 500
    assert f'"HTTP/1.1 500 {ECHO}"' in caplog.text
    assert f"b'{ECHO}'" in caplog.text


# The key in the address and in a header; a short header value hides nothing.
HEADERS = {"Authorization": "Bearer " + KEY, "X-T": "1"}


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda url: ner.OrvaneNerApiRemoteRecognizer(
            url, api_headers=HEADERS).analyze(TEXT), id="sync"),
        pytest.param(lambda url: run_async(ner.OrvaneNerApiRemoteRecognizerAsync(
            url, api_headers=HEADERS)), id="async"),
    ],
)
def test_a_status_error_names_the_address_without_its_secrets(call):
    with Service(Reply(status=404)) as service:
        with pytest.raises((requests.HTTPError, httpx.HTTPStatusError)) as raised:
            call(service.url(f"/ner/{KEY}?key={KEY}"))
    message = str(raised.value)
    assert service.url("/ner/[REDACTED]") in message and "404" in message
    assert KEY not in message and "?" not in message

"""A remote call ends within its time-out whatever the peer does: a server on
127.0.0.1 that drips its answer, body or headers, one byte at a time, is cut
off at the time-out, and the call does what a time-out does for its
recognizer. An answer that arrives slowly but within the time-out is read."""

import asyncio
import logging
import threading
import time

import httpx
import pytest
import requests

from test_remote_support import Reply, Service, ner_answer
from zuvo_privacy.pii_detector.constants import ProsaNERConstant
from zuvo_privacy.pii_detector.recognizer import orvane_ner_api_remote_recognizer as ner
from zuvo_privacy.pii_detector.recognizer import prosa_remote_recognizer as prosa

TEXT = "Budi Santoso bekerja di Jakarta."
TIMEOUT = 1.0
# What a call may take beyond its time-out: starting and stopping threads and sockets.
MARGIN = 1.0
ENDLESS = b" " * 100_000  # at 0.2 s a byte, far beyond any time-out here


def sync_ner(url, timeout=TIMEOUT):
    return ner.OrvaneNerApiRemoteRecognizer(url, api_timeout=timeout).analyze(TEXT)


def async_ner(url, timeout=TIMEOUT):
    async def go():
        async with ner.OrvaneNerApiRemoteRecognizerAsync(url, api_timeout=timeout) as r:
            return await r.analyze(TEXT)

    return asyncio.run(go())


def prosa_call(url):
    return prosa.ProsaRemoteRecognizer(url, "secret-key").analyze(TEXT)


DRIPS = [
    pytest.param(Reply(body=ENDLESS, drip_every=0.2), id="body"),
    pytest.param(Reply(body=ENDLESS, drip_every=0.2, drip_headers=True), id="headers"),
]


@pytest.mark.parametrize("reply", DRIPS)
@pytest.mark.parametrize(
    "call, error", [(sync_ner, requests.exceptions.ReadTimeout), (async_ner, httpx.ReadTimeout)],
    ids=["sync", "async"])
def test_a_dripping_server_is_cut_off_at_the_time_out(call, error, reply, caplog):
    caplog.set_level(logging.DEBUG, logger=ner.__name__)
    with Service(reply) as service:
        started = time.monotonic()
        with pytest.raises(error) as raised:
            call(service.url())
        took = time.monotonic() - started
    assert took < TIMEOUT + MARGIN
    # The call's deadline cuts it, or on a loaded machine a gap between two drips outlasts the
    # socket's own read time-out first; either names the time-out.
    message = str(raised.value)
    assert "1 seconds" in message or "read timeout=1.0" in message
    assert TEXT not in message
    assert caplog.records == []  # the time-out reaches the caller, and only it


@pytest.mark.parametrize("reply", DRIPS)
def test_prosa_logs_a_dripping_server_as_a_time_out(reply, caplog, monkeypatch):
    monkeypatch.setattr(ProsaNERConstant, "RESPONSE_TIMEOUT", TIMEOUT)
    caplog.set_level(logging.ERROR, logger=prosa.__name__)
    with Service(reply) as service:
        started = time.monotonic()
        assert prosa_call(service.url()) == []
        took = time.monotonic() - started
    assert took < TIMEOUT + MARGIN
    assert caplog.messages == [f"Request to Prosa API at {service.url()} timed out"]


@pytest.mark.parametrize("call", [sync_ner, async_ner], ids=["sync", "async"])
def test_a_slow_answer_within_the_time_out_is_read(call):
    reply = Reply(body=ner_answer(("PERSON", 0, 12, 0.9)), drip_every=0.005)
    with Service(reply) as service:
        (found,) = call(service.url(), timeout=30.0)
    assert found.entity_type == "PERSON"


def test_a_finished_call_leaves_no_deadline_behind():
    # Many calls, each finished long before its budget: none is cut afterwards,
    # and their timers are gone with them.
    with Service(Reply(body=ner_answer(("PERSON", 0, 12, 0.9)))) as service:
        for _ in range(20):
            assert len(sync_ner(service.url(), timeout=0.5)) == 1
        time.sleep(0.6)
        assert len(sync_ner(service.url(), timeout=0.5)) == 1
    assert not [t for t in threading.enumerate() if t.name == "zp-remote-deadline"]

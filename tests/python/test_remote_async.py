"""The asynchronous entity-recognition service recognizer: its client bound to an
event loop, closing, and HTTPS with a private CA and mutual TLS, against servers
on 127.0.0.1 that each test starts and stops."""

import asyncio
import inspect
import json
import logging
import ssl
import threading

import httpx
import pytest
import trustme

from test_remote_support import (
    Reply,
    Service,
    mutual_context,
    ner_answer,
    refusing_port,
    server_context,
    unaccepted_port,
)
from zuvo_privacy.pii_detector.recognizer import orvane_ner_api_remote_recognizer as ner

Async = ner.OrvaneNerApiRemoteRecognizerAsync
TEXT = "Budi Santoso bekerja di Jakarta."
PAIR_MESSAGE = (
    "Both 'client_cert_path' and 'client_key_path' must be provided together for mTLS "
    "authentication."
)


async def analyze_and_close(recognizer, text=TEXT, **kwargs):
    async with recognizer:
        return await recognizer.analyze(text, **kwargs)


# --- construction ---------------------------------------------------------------


def test_defaults_and_coroutines():
    r = Async("http://127.0.0.1:1/ner")
    assert (r.api_timeout, r.api_connect_timeout, r.max_connections,
            r.max_keepalive_connections, r.keepalive_expiry) == (60.0, 10.0, 10, 5, 30.0)
    assert (r._client_cert_path, r._client_key_path, r._ca_cert_path) == (None, None, None)
    assert r._client is None and r._client_loop is None
    assert (r.name, r.version, r.supported_language) == ("OrvaneNerApiRemoteRecognizerAsync",
                                                         "0.1.0", "en")
    for name in ("analyze", "close", "_get_client", "__aenter__", "__aexit__"):
        assert inspect.iscoroutinefunction(getattr(r, name)), name


@pytest.mark.parametrize(
    "cert, key, fails",
    [
        ("c.pem", None, True),
        (None, "k.pem", True),
        ("c.pem", "", True),  # an empty path would silently turn mutual TLS off
        ("", "k.pem", True),
        ("", None, True),
        ("c.pem", "k.pem", False),
        (None, None, False),
        ("", "", False),
    ],
)
def test_certificate_pair_is_complete_or_absent(cert, key, fails):
    make = lambda: Async("u", client_cert_path=cert, client_key_path=key)  # noqa: E731
    if fails:
        with pytest.raises(ValueError) as raised:
            make()
        assert str(raised.value) == PAIR_MESSAGE
    else:
        assert make()._client is None  # no file is opened here


# --- over plain HTTP ----------------------------------------------------------------


def test_finds_entities_and_explains_with_its_own_name():
    with Service(Reply(body=ner_answer(("PERSON", 0, 12, 0.9)))) as service:
        (result,) = asyncio.run(analyze_and_close(Async(service.url(), api_headers={"X-T": "1"})))
    assert (result.entity_type, result.start, result.end, result.score) == ("PERSON", 0, 12, 0.9)
    e = result.analysis_explanation
    assert e.recognizer == "OrvaneNerApiRemoteRecognizerAsync"
    assert e.textual_explanation == (
        "Identified as PERSON by OrvaneNerApiRemoteRecognizerAsync's Named Entity Recognition")
    (request,) = service.requests
    assert json.loads(request["body"]) == {"text": TEXT}
    assert request["headers"]["X-T"] == "1"
    assert request["headers"]["Content-Type"] == "application/json"


def test_each_event_loop_keeps_its_own_client_until_close():
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1.0)))) as service:
        r = Async(service.url())
        loop_a, loop_b = asyncio.new_event_loop(), asyncio.new_event_loop()
        try:
            loop_a.run_until_complete(r.analyze(TEXT))
            first = r._client
            loop_a.run_until_complete(r.analyze(TEXT))
            assert r._client is first and r._client_loop is loop_a
            loop_b.run_until_complete(r.analyze(TEXT))
            second = r._client
            assert second is not first and r._client_loop is loop_b
            assert not first.is_closed  # a call of loop A may still be running on it
            loop_a.run_until_complete(r.analyze(TEXT))
            assert r._client is first and r._client_loop is loop_a
            loop_b.run_until_complete(r.close())
            assert first.is_closed and second.is_closed
            assert r._client is None and r._client_loop is None
            # The old connection's transport finishes closing on its own loop.
            loop_a.run_until_complete(asyncio.sleep(0))
            loop_b.run_until_complete(r.close())  # a second close does nothing
        finally:
            loop_a.close()
            loop_b.close()
    assert len(service.requests) == 4


def test_a_client_goes_with_its_loop_and_is_not_reused():
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1.0)))) as service:
        r = Async(service.url())
        assert len(asyncio.run(r.analyze(TEXT))) == 1
        first = r._client
        assert first.is_closed  # closed as the loop shut its generators down
        assert len(asyncio.run(r.analyze(TEXT))) == 1
        assert r._client is not first
        assert [held[1] for held in r._loop_clients] == [r._client]
        asyncio.run(r.close())
        assert r._loop_clients == [] and r._client is None


def test_failed_close_of_a_closed_loops_client_is_a_warning(caplog):
    caplog.set_level(logging.WARNING, logger=ner.__name__)
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1.0)))) as service:
        r = Async(service.url())
        loop = asyncio.new_event_loop()
        loop.run_until_complete(r.analyze(TEXT))
        old = r._client
        loop.run_until_complete(old.aclose())  # its connections close with their loop

        async def broken():
            raise RuntimeError("close failed")

        old.aclose = broken
        loop.close()  # without shutting its generators down: the client stays held
        assert len(asyncio.run(analyze_and_close(r))) == 1
        assert r._loop_clients == []
    assert [rec.getMessage() for rec in caplog.records] == [
        "Failed to close stale async HTTP client: close failed"]


def test_two_event_loops_in_two_threads_lose_no_call():
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1.0)))) as service:
        r = Async(service.url())
        failures = []

        def worker():
            async def calls():
                for _ in range(200):
                    try:
                        assert len(await r.analyze(TEXT)) == 1
                    except Exception as error:  # noqa: BLE001 - counted, not raised
                        failures.append(repr(error))

            asyncio.run(calls())

        threads = [threading.Thread(target=worker) for _ in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        asyncio.run(r.close())
    assert failures == []
    assert len(service.requests) == 400


def test_close_closes_the_client_of_a_loop_running_in_another_thread():
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1.0)))) as service:
        r = Async(service.url())
        loop = asyncio.new_event_loop()
        thread = threading.Thread(target=loop.run_forever)
        thread.start()
        try:
            asyncio.run_coroutine_threadsafe(r.analyze(TEXT), loop).result(10)
            theirs = r._client

            async def here():
                await r.analyze(TEXT)
                ours = r._client
                await r.close()
                return ours

            ours = asyncio.run(here())
            assert theirs.is_closed and ours.is_closed and theirs is not ours
            assert r._loop_clients == [] and r._client is None
        finally:
            loop.call_soon_threadsafe(loop.stop)
            thread.join()
            loop.run_until_complete(loop.shutdown_asyncgens())
            loop.close()


def test_context_closes_the_client_even_on_error():
    with Service(Reply(body={"entities": []})) as service:
        r = Async(service.url())

        async def scenario():
            async with r as entered:
                assert entered is r and r._client is None
                await r.analyze(TEXT)
                assert r._client is not None
                raise LookupError("inside")

        with pytest.raises(LookupError):
            asyncio.run(scenario())
        assert r._client is None
        assert asyncio.run(analyze_and_close(r)) == []  # usable again after close


def test_overlapping_calls_share_one_client():
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1.0)))) as service:
        r = Async(service.url())

        async def scenario():
            async with r:
                results = await asyncio.gather(*(r.analyze(TEXT) for _ in range(8)))
                return results, r._client

        results, client = asyncio.run(scenario())
    assert all(len(x) == 1 for x in results) and client is not None
    assert len(service.requests) == 8


@pytest.mark.parametrize("status", [301, 302, 307, 400, 401, 404, 500, 503])
def test_error_and_redirect_statuses_raise_and_log_nothing(caplog, status):
    caplog.set_level(logging.DEBUG, logger=ner.__name__)
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1)))) as elsewhere:
        reply = Reply(status=status, headers={"Location": elsewhere.url()})
        with Service(reply) as service:
            with pytest.raises(httpx.HTTPStatusError) as raised:
                asyncio.run(analyze_and_close(Async(service.url())))
    assert raised.value.response.status_code == status
    assert elsewhere.requests == [] and caplog.records == []


@pytest.mark.parametrize(
    "body, error",
    [(b"not json", json.JSONDecodeError), (b"[]", TypeError), (b'{"entities": 3}', TypeError)],
)
def test_unreadable_or_misshapen_answer_raises(body, error):
    with Service(Reply(body=body)) as service:
        with pytest.raises(error):
            asyncio.run(analyze_and_close(Async(service.url())))


def test_refused_connection_and_time_outs():
    with refusing_port() as port:
        with pytest.raises(httpx.ConnectError):
            asyncio.run(analyze_and_close(Async(f"http://127.0.0.1:{port}/ner")))
    with unaccepted_port() as port:
        with pytest.raises(httpx.ConnectTimeout):
            asyncio.run(analyze_and_close(Async(f"http://127.0.0.1:{port}/ner", api_connect_timeout=0.3)))
    with Service(Reply(stall=True)) as service:
        with pytest.raises(httpx.ReadTimeout):
            asyncio.run(analyze_and_close(Async(service.url(), api_timeout=0.3)))


@pytest.mark.parametrize("text", [123, None, b"bytes"])
def test_a_text_that_is_no_str_raises_the_type_error_itself(text):
    # Raised before anything is sent, inside the call's deadline.
    with pytest.raises(TypeError, match="^text must be a str$"):
        asyncio.run(analyze_and_close(Async("http://127.0.0.1:1/ner"), text=text))


def test_offsets_outside_the_text_are_dropped():
    answer = ner_answer(("A", 0, len(TEXT) + 1, 0.5), ("B", 5, 5, 0.5), ("C", 0, 4, 3))
    with Service(Reply(body=answer)) as service:
        results = asyncio.run(analyze_and_close(Async(service.url())))
    assert [(r.entity_type, r.score) for r in results] == [("C", 1.0)]


# --- HTTPS and mutual TLS -------------------------------------------------------------


@pytest.fixture(scope="module")
def pki(tmp_path_factory):
    """A private CA with a server certificate for 127.0.0.1, a client certificate of
    the same CA, and a second, unrelated CA with a client certificate of its own."""
    folder = tmp_path_factory.mktemp("pki")
    ca, other_ca = trustme.CA(), trustme.CA()
    files = {"ca": folder / "ca.pem", "other_ca": folder / "other_ca.pem"}
    ca.cert_pem.write_to_path(files["ca"])
    other_ca.cert_pem.write_to_path(files["other_ca"])
    for name, issuer in (("client", ca), ("stranger", other_ca)):
        leaf = issuer.issue_cert("client@example.test")
        files[name + "_cert"], files[name + "_key"] = folder / f"{name}.pem", folder / f"{name}.key"
        leaf.cert_chain_pems[0].write_to_path(files[name + "_cert"])
        leaf.private_key_pem.write_to_path(files[name + "_key"])
    files["server"] = ca.issue_cert("127.0.0.1")
    files["client_ca"] = ca
    return files


def test_https_with_a_private_ca(pki):
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1))),
                 tls=server_context(pki["server"])) as service:
        r = Async(service.url(scheme="https"), ca_cert_path=str(pki["ca"]))
        assert len(asyncio.run(analyze_and_close(r))) == 1
        # A server whose certificate does not chain to the given CA is refused.
        wrong = Async(service.url(scheme="https"), ca_cert_path=str(pki["other_ca"]))
        with pytest.raises(httpx.ConnectError, match="CERTIFICATE_VERIFY_FAILED"):
            asyncio.run(analyze_and_close(wrong))
        # So is a certificate for another name.
        wrong_name = Async(service.url(scheme="https", host="localhost"),
                           ca_cert_path=str(pki["ca"]))
        with pytest.raises(httpx.ConnectError, match="CERTIFICATE_VERIFY_FAILED"):
            asyncio.run(analyze_and_close(wrong_name))
        # Without the CA the client's own trust does not know it.
        with pytest.raises(httpx.ConnectError, match="CERTIFICATE_VERIFY_FAILED"):
            asyncio.run(analyze_and_close(Async(service.url(scheme="https"))))
    assert len(service.requests) == 1


def test_mutual_tls(pki):
    context = mutual_context(pki["server"], pki["client_ca"])
    with Service(Reply(body=ner_answer(("PERSON", 0, 4, 1))), tls=context) as service:
        url = service.url(scheme="https")

        def make(cert, key, ca="ca"):
            return Async(url, client_cert_path=str(pki[cert]), client_key_path=str(pki[key]),
                         ca_cert_path=str(pki[ca]))

        assert len(asyncio.run(analyze_and_close(make("client_cert", "client_key")))) == 1
        # A client certificate of another CA, or none, is turned away by the server.
        for refused in (make("stranger_cert", "stranger_key"),
                        Async(url, ca_cert_path=str(pki["ca"]))):
            with pytest.raises((httpx.TransportError, ssl.SSLError)):
                asyncio.run(analyze_and_close(refused))
        # The client checks the server even when it has a certificate of its own.
        with pytest.raises(httpx.ConnectError, match="CERTIFICATE_VERIFY_FAILED"):
            asyncio.run(analyze_and_close(make("client_cert", "client_key", ca="other_ca")))
    assert len(service.requests) == 1


def test_missing_certificate_files_fail_at_first_use(tmp_path, pki):
    r = Async("https://127.0.0.1:1/ner", client_cert_path=str(tmp_path / "none.pem"),
              client_key_path=str(tmp_path / "none.key"), ca_cert_path=str(pki["ca"]))
    with pytest.raises((OSError, ssl.SSLError)):
        asyncio.run(analyze_and_close(r))

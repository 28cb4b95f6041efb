"""The analyzer contract, the text analyzer and its asynchronous recognizer support."""

import asyncio
import concurrent.futures
import inspect
import threading

import pytest
from conftest import found_with_scores

from zuvo_privacy.pii_detector import text_analyzer as ta
from zuvo_privacy.pii_detector.analyzer import BaseTextAnalyzer
from zuvo_privacy.pii_detector.constants import RecognizerResult
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer
from zuvo_privacy.pii_detector.text_analyzer import EntityRecognizer
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer

TEXT_MESSAGE = "The input kwargs for analyzer must include a non-empty `text` key of type `str`."
LANGUAGE_MESSAGE = (
    "The input kwargs for analyzer must include a non-empty `language` key of type `str`."
)


@pytest.fixture(scope="module")
def analyzer():
    return TextAnalyzer()


class RecordingAnalyzer(BaseTextAnalyzer):
    def __init__(self):
        self.calls = []

    def analyze(self, text, language, **kwargs):
        self.calls.append(dict(text=text, language=language, **kwargs))
        return self.result

    result = []


# --- contract ---------------------------------------------------------------


def test_contract_is_abstract():
    with pytest.raises(TypeError, match="abstract"):
        BaseTextAnalyzer()
    assert inspect.iscoroutinefunction(BaseTextAnalyzer.execute)
    assert inspect.iscoroutinefunction(BaseTextAnalyzer._run)
    assert BaseTextAnalyzer._run.__doc__ == "Backwards-compatible entrypoint for zuvo-core < 0.4."


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"text": " \n\t ", "language": "id"}, TEXT_MESSAGE),
        ({"language": "id"}, TEXT_MESSAGE),
        ({"text": None, "language": "id"}, TEXT_MESSAGE),
        ({"text": 5, "language": "id"}, TEXT_MESSAGE),
        ({"text": ["a"], "language": "id"}, TEXT_MESSAGE),
        ({}, TEXT_MESSAGE),
        ({"text": "ok"}, LANGUAGE_MESSAGE),
        ({"text": "ok", "language": ""}, LANGUAGE_MESSAGE),
        ({"text": "ok", "language": "  "}, LANGUAGE_MESSAGE),
    ],
    ids=["blank", "missing", "none", "number", "list", "neither", "no_language",
         "empty_language", "blank_language"],
)
@pytest.mark.parametrize("entry", ["execute", "_run"])
def test_execute_checks_inputs(kwargs, message, entry):
    a = RecordingAnalyzer()
    with pytest.raises(ValueError) as error:
        asyncio.run(getattr(a, entry)(**kwargs))
    assert str(error.value) == message
    assert a.calls == []


@pytest.mark.parametrize("entry", ["execute", "_run"])
def test_execute_forwards_every_keyword_and_returns_the_list_itself(entry):
    a = RecordingAnalyzer()
    a.result = []
    out = asyncio.run(
        getattr(a, entry)(text=" x ", language="id", entities=["KTP"], score_threshold=0.1,
                          extra=1)
    )
    assert out is a.result
    assert a.calls == [
        dict(text=" x ", language="id", entities=["KTP"], score_threshold=0.1, extra=1)
    ]


# --- length filter ----------------------------------------------------------


def test_length_filter_keeps_two_to_138_in_order():
    spans = [(10, 11), (10, 12), (0, 138), (0, 139), (5, 5), (9, 3), (3, 6)]
    results = [RecognizerResult("X", s, e, 0.5) for s, e in spans]
    kept = TextAnalyzer._filter_entities_based_on_the_text_length(results)
    assert [(r.start, r.end) for r in kept] == [(10, 12), (0, 138), (3, 6)]
    assert kept is not results
    assert all(a is b for a, b in zip(kept, [results[1], results[2], results[6]]))


# --- construction -----------------------------------------------------------


def test_constants_and_default_configuration():
    assert ta.MAX_PII_TEXT_LENGTH == 139
    assert ta.DEFAULT_NLP_CONFIGURATION == {
        "nlp_engine_name": "spacy",
        "models": [
            {"lang_code": "en", "model_name": "en_core_web_sm"},
            {"lang_code": "id", "model_name": "en_core_web_sm"},
        ],
    }


def test_construction_ensures_each_model_and_registers_the_builtins(monkeypatch):
    ensured = []
    monkeypatch.setattr(ta, "ensure_spacy_model", lambda **kw: ensured.append(kw))
    a = TextAnalyzer()
    assert ensured == [{"model_name": "en_core_web_sm"}] * 2
    names = [(r.name, r.supported_language) for r in a._registry.recognizers]
    builtin = names[-28:]
    classes = [
        "BankAccountNumberRecognizer", "BPJSNumberRecognizer", "IndonesianPhoneNumberRecognizer",
        "OrvaneEmployeeIdRecognizer", "FacebookAccountRecognizer", "FamilyCardNumberRecognizer",
        "KTPRecognizer", "LinkedinAccountRecognizer", "MoneyRecognizer", "NPWPRecognizer",
        "OrganizationNameRecognizer", "ProjectNameRecognizer", "CreditCardRecognizer",
    ]
    assert builtin == (
        [(c, "en") for c in classes]
        + [(c, "id") for c in classes]
        + [("EmailRecognizer", "id"), ("PhoneRecognizer", "id")]
    )
    assert a._additional_recognizers == ()
    assert a._registry.supported_languages == ["en", "id"]


@pytest.mark.parametrize(
    "configuration, expected",
    [
        ({"nlp_engine_name": "spacy", "models": [{"lang_code": "en"}]}, ["en_core_web_sm"]),
        ({"nlp_engine_name": "spacy"}, []),
    ],
    ids=["entry_without_model_name", "no_models"],
)
def test_configuration_models_are_ensured(monkeypatch, configuration, expected):
    ensured = []
    monkeypatch.setattr(ta, "ensure_spacy_model", lambda **kw: ensured.append(kw["model_name"]))
    TextAnalyzer(nlp_configuration=configuration)
    assert ensured == expected


def test_additional_recognizers_are_kept_in_order():
    first = PatternRecognizer(supported_entity="A", deny_list=["alpha"], supported_language="id")
    second = PatternRecognizer(supported_entity="B", deny_list=["beta"], supported_language="id")
    a = TextAnalyzer(additional_recognizers=[first, second])
    assert a._additional_recognizers == (first, second)
    assert a._registry.recognizers[-2:] == [first, second]
    for empty in (None, [], ()):
        assert TextAnalyzer(additional_recognizers=empty)._additional_recognizers == ()


def test_analyze_passes_defaults_and_further_keywords_to_the_engine(analyzer):
    seen = {}

    class Engine:
        def analyze(self, **kwargs):
            seen.update(kwargs)
            return []

    original = analyzer.analyzer
    analyzer.analyzer = Engine()
    try:
        analyzer.analyze("teks")
        assert seen == dict(text="teks", entities=None, language="id", score_threshold=0.46,
                            allow_list=None, allow_list_match="exact", regex_flags=26)
        analyzer.analyze("teks", score_threshold=None, custom=3)
        assert seen["score_threshold"] is None and seen["custom"] == 3
    finally:
        analyzer.analyzer = original


# --- analysis ---------------------------------------------------------------


@pytest.mark.parametrize(
    "text, expected",
    [
        ("3201014101900001", [("ID_KTP", "3201014101900001", 0.5)]),
        ("NIK saya 3201014101900001", [("ID_KTP", "3201014101900001", 0.95)]),
        ("1234567890", []),
        ("nomor rekening 1234567890", [("BANK_ACCOUNT", "1234567890", 0.46)]),
        ("1234567890123", []),
        ("kartu bpjs 1234567890123", [("ID_BPJS_NUMBER", "1234567890123", 0.46)]),
        ("gaji 7500000", [("MONEY", "7500000", 0.46)]),
        ("Rp 7.500.000", [("MONEY", "Rp 7.500.000", 0.7)]),
        ("nik 01234567", [("EMPLOYEE_ID", "01234567", 0.95)]),
        ("PT Maju Bersama", [("ORGANIZATION", "PT Maju Bersama", 0.95)]),
        ("4111 1111 1111 1111", []),
        ("kartu kredit 4111 1111 1111 1111", [("CREDIT_CARD", "4111 1111 1111 1111", 0.65)]),
    ],
    ids=["ktp_alone", "ktp_context", "bank_alone", "bank_context", "bpjs_alone",
         "bpjs_context", "money_context", "money_symbol", "employee_nik", "organization",
         "card_alone", "card_context"],
)
def test_indonesian_findings(analyzer, text, expected):
    results = analyzer.analyze(text)
    got = [f for f in found_with_scores(results, text) if f[0] in {e[0] for e in expected} or not expected]
    # Only the types the case is about; a bare number is also other things.
    assert sorted(set(g for g in got if g in expected or g[0] in {e[0] for e in expected})) == \
        sorted(set(expected))


@pytest.mark.parametrize(
    "text, language, entity, expected",
    [
        ("Hubungi 0812-3456-7890 ya", "id", "PHONE_NUMBER", [("0812-3456-7890", 0.85)]),
        ("Harganya Rp346.000 saja", "id", "MONEY", [("Rp346.000", 0.7)]),
        ("It was $822.", "en", "MONEY", [("$822", 0.7)]),
    ],
    ids=["phone_twice", "money_with_thousands", "money_with_symbol"],
)
def test_a_finding_within_a_stronger_one_of_its_type_is_dropped(analyzer, text, language,
                                                                entity, expected):
    results = analyzer.analyze(text, language=language, score_threshold=0.0)
    got = [(text[r.start : r.end], round(r.score, 2)) for r in results if r.entity_type == entity]
    assert got == expected


def test_findings_of_different_types_on_one_span_are_kept(analyzer):
    # A bare 16-digit number is both an identity number and a family card number.
    text = "kk nik 3201014101900001"
    results = analyzer.analyze(text, score_threshold=0.0)
    on_number = {r.entity_type for r in results if text[r.start : r.end] == "3201014101900001"}
    assert {"ID_KTP", "FAMILY_CARD_NUMBER"} <= on_number


def test_no_finding_lies_within_a_stronger_one_of_its_type(analyzer):
    text = ("NIK saya 3201014101900001, rekening 1234567890, gaji Rp 7.500.000 atau Rp346.000, "
            "hubungi 0812-3456-7890 atau +62 812 3456 7890, email budi@example.com")
    results = analyzer.analyze(text, score_threshold=0.0)
    for a in results:
        for b in results:
            if a is not b and a.entity_type == b.entity_type:
                assert not (b.start <= a.start and a.end <= b.end and b.score >= a.score), (
                    a, b)


def test_empty_entities_means_every_entity(analyzer):
    text = "NIK saya 3201014101900001, rekening 1234567890, gaji Rp 7.500.000"
    everything = found_with_scores(analyzer.analyze(text), text)
    assert everything
    assert found_with_scores(analyzer.analyze(text, entities=[]), text) == everything


class CallerRecognizer(EntityRecognizer):
    """Reports "budi" at 0.3 without naming itself in the finding's metadata."""

    def __init__(self):
        super().__init__(supported_entities=["CALLER"], supported_language="id",
                         context=["kontak"])

    def analyze(self, text, entities, nlp_artifacts=None):
        start = text.find("budi")
        return [RecognizerResult("CALLER", start, start + 4, 0.3)] if start >= 0 else []


class AsyncCallerRecognizer(CallerRecognizer):
    async def analyze(self, text, entities, nlp_artifacts=None):
        return CallerRecognizer.analyze(self, text, entities, nlp_artifacts)


@pytest.mark.parametrize("recognizer_type", [CallerRecognizer, AsyncCallerRecognizer],
                         ids=["sync", "async"])
def test_caller_recognizer_without_identifier_gets_context_support(recognizer_type):
    a = TextAnalyzer(additional_recognizers=[recognizer_type()])
    called = a._additional_recognizers[0]
    text = "kontak budi sekarang"
    results = [r for r in a.analyze(text) if r.entity_type == "CALLER"]
    assert found_with_scores(results, text) == [("CALLER", "budi", 0.75)]
    assert results[0].recognition_metadata[RecognizerResult.RECOGNIZER_IDENTIFIER_KEY] == \
        called.id
    assert results[0].analysis_explanation.supportive_context_word == "kontak"
    # Without the context word the score stays below the threshold.
    assert [r for r in a.analyze("panggil budi sekarang") if r.entity_type == "CALLER"] == []


def test_sixteen_digit_number_in_id_card_form(analyzer):
    text = "3201014101900001"
    types = {r.entity_type: round(r.score, 2) for r in analyzer.analyze(text)}
    assert types.get("ID_KTP") == 0.5 and "FAMILY_CARD_NUMBER" not in types
    text = "kk 3201014101900001"
    types = {r.entity_type: round(r.score, 2) for r in analyzer.analyze(text)}
    assert types.get("FAMILY_CARD_NUMBER") == 0.55


def test_english_text_uses_english_recognizers(analyzer):
    text = "Contact me at budi@example.com or call +1 650-253-0000, bank account 1234567890."
    got = {(r.entity_type, text[r.start : r.end]) for r in analyzer.analyze(text, language="en")}
    assert ("EMAIL_ADDRESS", "budi@example.com") in got
    assert ("BANK_ACCOUNT", "1234567890") in got


def test_long_profile_link_is_removed_by_the_length_filter(analyzer):
    name = "a" * 200
    text = f"https://www.facebook.com/{name}"
    assert not [r for r in analyzer.analyze(text) if r.entity_type == "FACEBOOK_ACCOUNT"]
    text = "https://www.facebook.com/budi.santoso"
    assert [r for r in analyzer.analyze(text) if r.entity_type == "FACEBOOK_ACCOUNT"]


def test_finding_after_the_last_token_does_not_end_the_analysis(analyzer):
    class Beyond(PatternRecognizer):
        def analyze(self, text, entities, nlp_artifacts=None, regex_flags=None):
            return [RecognizerResult("BEYOND", len(text) + 2, len(text) + 5, 0.9,
                                     recognition_metadata={
                                         RecognizerResult.RECOGNIZER_IDENTIFIER_KEY: self.id})]

    extra = Beyond(supported_entity="BEYOND", deny_list=["x"], context=["nik"],
                   supported_language="id")
    a = TextAnalyzer(additional_recognizers=[extra])
    results = a.analyze("nik saya")
    assert [(r.entity_type, r.score) for r in results if r.entity_type == "BEYOND"] == [
        ("BEYOND", 0.9)
    ]


def test_analyzer_serves_several_threads(analyzer):
    text = "NIK saya 3201014101900001, rekening 1234567890, gaji Rp 7.500.000"
    expected = found_with_scores(analyzer.analyze(text), text)
    outputs = []

    def work():
        for _ in range(20):
            outputs.append(found_with_scores(analyzer.analyze(text), text))

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert outputs == [expected] * 80


# --- asynchronous recognizers -----------------------------------------------


class AsyncRecognizer(PatternRecognizer):
    def __init__(self, fail=False):
        super().__init__(supported_entity="ASYNC", deny_list=["unused"], supported_language="id",
                         context=["kontak"])
        self.fail = fail
        self.threads = []

    async def analyze(self, text, entities, nlp_artifacts=None):
        self.threads.append(threading.current_thread())
        self.loops = getattr(self, "loops", []) + [asyncio.get_running_loop()]
        await asyncio.sleep(0)
        if self.fail:
            raise KeyError("service failed")
        return [RecognizerResult("ASYNC", 0, 4, 0.8)]


def test_prepare_wraps_only_coroutine_functions():
    class Plain:
        def analyze(self, text, entities, nlp_artifacts=None):
            return asyncio.sleep(0)

    class NoAnalyze:
        pass

    class NotCallable:
        analyze = 3

    for obj in (Plain(), NoAnalyze(), NotCallable()):
        assert TextAnalyzer._prepare_additional_recognizer(obj) is obj
    wrapped = AsyncRecognizer()
    proxy = TextAnalyzer._prepare_additional_recognizer(wrapped)
    assert isinstance(proxy, ta._SyncAwaitableEntityRecognizerProxy)
    assert proxy._recognizer is wrapped
    assert (proxy.name, proxy.supported_language, proxy.version) == (
        wrapped.name, wrapped.supported_language, wrapped.version)
    assert proxy.supported_entities == wrapped.supported_entities
    assert proxy.context == wrapped.context
    assert proxy.is_loaded == wrapped.is_loaded


def test_async_recognizer_runs_on_the_background_loop():
    TextAnalyzer._close_async_awaitable_runner()
    wrapped = AsyncRecognizer()
    a = TextAnalyzer(additional_recognizers=[wrapped])
    for _ in range(2):
        results = a.analyze("budi menelepon")
        assert ("ASYNC", 0, 4) in [(r.entity_type, r.start, r.end) for r in results]
    assert {t.name for t in wrapped.threads} == {"text-analyzer-async-runner"}
    assert all(t.daemon for t in wrapped.threads)
    assert wrapped.loops[0] is wrapped.loops[1]


def test_async_failure_reaches_the_caller():
    a = TextAnalyzer(additional_recognizers=[AsyncRecognizer(fail=True)])
    with pytest.raises(KeyError, match="service failed"):
        a.analyze("budi")


def test_runner_lifecycle():
    TextAnalyzer._close_async_awaitable_runner()
    assert TextAnalyzer._async_awaitable_runner is None
    first = TextAnalyzer._get_async_awaitable_runner()
    thread = first._thread
    assert TextAnalyzer._resolve_awaitable(asyncio.sleep(0, result=7)) == 7
    TextAnalyzer._close_async_awaitable_runner()
    assert TextAnalyzer._async_awaitable_runner is None and not thread.is_alive()
    with pytest.raises(RuntimeError, match="Async awaitable runner loop is not initialized."):
        first.run(asyncio.sleep(0))
    first.close()  # a second close does nothing
    second = TextAnalyzer._get_async_awaitable_runner()
    assert second is not first and second._thread is not thread


def test_many_first_callers_share_one_runner():
    TextAnalyzer._close_async_awaitable_runner()
    runners = []
    barrier = threading.Barrier(8)

    def get():
        barrier.wait()
        runners.append(TextAnalyzer._get_async_awaitable_runner())

    threads = [threading.Thread(target=get) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len({id(r) for r in runners}) == 1
    alive = [t for t in threading.enumerate() if t.name == "text-analyzer-async-runner"]
    assert len(alive) == 1


def test_run_from_the_runner_thread_is_refused():
    runner = TextAnalyzer._get_async_awaitable_runner()

    async def nested():
        return runner.run(asyncio.sleep(0))

    with pytest.raises(RuntimeError, match="own thread"):
        runner.run(nested())


def test_pending_awaitable_is_cancelled_at_close():
    runner = ta._AsyncAwaitableRunner()
    started = threading.Event()
    errors = []

    async def forever():
        started.set()
        await asyncio.sleep(3600)

    def wait():
        try:
            runner.run(forever())
        except BaseException as e:  # noqa: BLE001 - the cancellation is what we look for
            errors.append(type(e))

    t = threading.Thread(target=wait)
    t.start()
    started.wait(5)
    runner.close()
    t.join(5)
    assert errors and issubclass(errors[0], concurrent.futures.CancelledError)


def test_loop_that_cannot_start_fails_in_the_caller(monkeypatch):
    def broken():
        raise OSError("no loop")

    monkeypatch.setattr(asyncio, "new_event_loop", broken)
    with pytest.raises(OSError, match="no loop"):
        ta._AsyncAwaitableRunner()


def test_proxy_load_and_enhance():
    class Wrapped(AsyncRecognizer):
        loads = 0

        def load(self):
            type(self).loads += 1

        def enhance_using_context(self, text, raw_recognizer_results,
                                  other_raw_recognizer_results, nlp_artifacts, context=None):
            self.enhanced = (text, raw_recognizer_results, other_raw_recognizer_results,
                             nlp_artifacts, context)
            return ["sentinel"]

    wrapped = Wrapped()
    proxy = ta._SyncAwaitableEntityRecognizerProxy(wrapped)
    loads = Wrapped.loads
    proxy.load()
    assert Wrapped.loads == loads and proxy.is_loaded
    wrapped.is_loaded = False
    proxy.load()
    assert Wrapped.loads == loads + 1 and wrapped.is_loaded and proxy.is_loaded
    assert proxy.enhance_using_context("t", [], [], None) == ["sentinel"]
    assert wrapped.enhanced == ("t", [], [], None, None)


def test_every_context_word_standing_alone_is_keywords(analyzer):
    engine = analyzer.analyzer.nlp_engine
    missing = []
    for recognizer in analyzer._registry.recognizers:
        for word in recognizer.context:
            artifacts = engine.process_text(word, "en")
            lemmas = [lemma.lower() for lemma in artifacts.lemmas]
            if not lemmas or any(lemma not in artifacts.keywords for lemma in lemmas):
                missing.append((recognizer.name, word))
    assert missing == []

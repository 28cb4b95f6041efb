"""The token-classification recognizer on tiny models built here (see tiny_models)."""

import logging
import subprocess
import sys
import threading
import textwrap

import pytest

import tiny_models

torch = pytest.importorskip("torch")
pytest.importorskip("transformers")

from zuvo_privacy.pii_detector.recognizer import pipeline_backends as backends  # noqa: E402
from zuvo_privacy.pii_detector.recognizer.config import VANDU_BERT_CONFIGURATION  # noqa: E402
from zuvo_privacy.pii_detector.recognizer.transformers_recognizer import (  # noqa: E402
    TRANSFORMERS_AVAILABLE,
    TransformersRecognizer,
)
from zuvo_privacy.pii_detector.utils.text_chunker import TokenAwareTextChunker  # noqa: E402

ENTITIES = ["PERSON", "LOCATION", "ORGANIZATION", "ID", "XYZ"]
SENTENCE = "halo budi tinggal di jakartaku dan bekerja pada maju ."


@pytest.fixture(scope="session")
def models(tmp_path_factory):
    root = tmp_path_factory.mktemp("tiny_models")
    bert = tiny_models.build_bert(root / "bert")
    return {
        "transformers": bert,
        "onnx": tiny_models.export_onnx(bert, root / "onnx"),
        "openvino": tiny_models.export_openvino(bert, root / "openvino"),
    }


@pytest.fixture(autouse=True)
def fresh_cache():
    TransformersRecognizer._MODEL_CACHE.clear()
    yield
    TransformersRecognizer._MODEL_CACHE.clear()


def load(path, backend="transformers", **changes):
    # One thread each: the model is tiny and the machine may be busy.
    settings = dict(VANDU_BERT_CONFIGURATION, OPTIMUM_BACKEND=backend, ONNX_INTRA_OP_THREADS=1,
                    ONNX_INTER_OP_THREADS=1, OPENVINO_NUM_STREAMS=1,
                    OPENVINO_INFERENCE_NUM_THREADS=1)
    settings.update(changes)
    recognizer = TransformersRecognizer(model_path=str(path))
    recognizer.load_transformer(**settings)
    return recognizer


def spans(text, results):
    return sorted((r.entity_type, text[r.start:r.end]) for r in results)


# --- configuration and construction ----------------------------------------


def test_configuration_holds_its_nineteen_settings_in_order():
    assert list(VANDU_BERT_CONFIGURATION) == [
        "PRESIDIO_SUPPORTED_ENTITIES", "DEFAULT_MODEL_PATH", "LABELS_TO_IGNORE",
        "DEFAULT_EXPLANATION", "SUB_WORD_AGGREGATION", "MODEL_TO_PRESIDIO_MAPPING", "CHUNK_SIZE",
        "ENABLE_CHUNK_BATCHING", "CHUNK_BATCH_SIZE", "ID_SCORE_MULTIPLIER", "ID_ENTITY_NAME",
        "USE_OPTIMUM", "OPTIMUM_BACKEND", "OPTIMUM_DEVICE", "ONNX_INTRA_OP_THREADS",
        "ONNX_INTER_OP_THREADS", "OPENVINO_PERFORMANCE_HINT", "OPENVINO_NUM_STREAMS",
        "OPENVINO_INFERENCE_NUM_THREADS"]
    c = VANDU_BERT_CONFIGURATION
    assert c["DEFAULT_EXPLANATION"] == (
        "Identified as {} by the " + c["DEFAULT_MODEL_PATH"] + " NER model")
    assert c["MODEL_TO_PRESIDIO_MAPPING"] == {
        "PER": "PERSON", "LOC": "LOCATION", "GPE": "LOCATION", "ORG": "ORGANIZATION"}
    assert (c["CHUNK_SIZE"], c["CHUNK_BATCH_SIZE"], c["ID_SCORE_MULTIPLIER"]) == (8192, 8, 0.4)


@pytest.mark.parametrize("entities", [None, []])
def test_construction_defaults(entities):
    r = TransformersRecognizer(supported_entities=entities)
    assert r.name == "Transformers model None"
    assert r.supported_entities == VANDU_BERT_CONFIGURATION["PRESIDIO_SUPPORTED_ENTITIES"]
    assert r.supported_language == "id"
    assert not r.is_loaded and r.tokenizer is None and r.chunk_batch_size == 8
    info = r.get_pipeline_info()
    assert info["backend"] == "transformers" and info["device"] == "cpu"
    assert not any(info["optimizations"].values())


def test_batch_size_is_checked_before_loading_even_without_batching():
    r = TransformersRecognizer(model_path="never/loaded")
    with pytest.raises(ValueError, match="CHUNK_BATCH_SIZE must be greater than 0"):
        r.load_transformer(CHUNK_BATCH_SIZE=0, ENABLE_CHUNK_BATCHING=False, CHUNK_SIZE=77)
    assert r.chunk_length == 77 and r.optimum_manager is None and not r.is_loaded


def test_analysis_before_loading_says_so():
    r = TransformersRecognizer(model_path="never/loaded")
    with pytest.raises(ValueError, match="^the recognizer is not loaded: call load_transformer first$"):
        r.analyze("Budi Santoso tinggal di Bandung", ["PERSON"])


# --- chunker ------------------------------------------------------------------


class WordTokenizer:
    """One token per word plus two special tokens; counts its calls."""

    def __init__(self, model_max_length=None, has_limit=True):
        if has_limit:
            self.model_max_length = model_max_length
        self.calls = 0

    def encode(self, text, add_special_tokens=False):
        assert add_special_tokens is True
        self.calls += 1
        return [0] * (len(text.split()) + 2)


@pytest.mark.parametrize("tokenizer,override,limit", [
    (WordTokenizer(None), None, 460),
    (WordTokenizer(has_limit=False), None, 460),
    (WordTokenizer(int(1e30)), None, 460),
    (WordTokenizer(8192), None, 7372),
    (WordTokenizer(512), 8192, 8192),
    (WordTokenizer(512), 0, 460),
])
def test_chunk_limit(tokenizer, override, limit):
    assert TokenAwareTextChunker(tokenizer, max_tokens=override).get_max_chunk_tokens() == limit


def test_chunker_offsets_address_the_text():
    tok = WordTokenizer()
    chunker = TokenAwareTextChunker(tok, max_tokens=3)
    assert chunker.split_text("a.  b.") == [(0, 2), (4, 6)]
    assert chunker.should_chunk("a b") is True and chunker.should_chunk("a") is False
    tok.calls = 0
    assert chunker.should_chunk(" \n ") is False and chunker.split_text("") == []
    assert tok.calls == 0


class CharTokenizer:
    """One token per character plus two special tokens, and no token offsets."""

    def encode(self, text, add_special_tokens=False):
        assert add_special_tokens is True
        return [0] * (len(text) + 2)


@pytest.mark.parametrize("text,limit,want", [
    ("ab,cd,efgh", 7, [(0, 3), (3, 6), (6, 10)]),  # after the last separator that fits
    ("abcdefgh", 5, [(0, 3), (3, 6), (6, 8)]),  # no separator: at the limit
    ("x \U0001F600\U0001F600\U0001F600 y", 4, [(0, 1), (2, 4), (4, 5), (6, 7)]),  # code points
    ("ab,cd", 2, [(0, 5)]),  # no room beside the special tokens: whole
])
def test_a_run_too_long_for_a_chunk_is_cut_without_token_offsets(text, limit, want):
    chunker = TokenAwareTextChunker(CharTokenizer(), max_tokens=limit)
    assert chunker.split_text(text) == want
    assert chunker.split_by_words(text, limit) == want


# --- back-end choice and pipeline creation, with fakes of the probes -----------


def caps(onnx_cpu=False, onnx_cuda=False, openvino=False, transformers=True):
    return backends.BackendCapabilities(
        transformers=transformers, onnx_cpu=onnx_cpu, onnx_cuda=onnx_cuda, openvino=openvino,
        available_providers=())


@pytest.fixture
def machine(monkeypatch):
    """Sets what the probes answer: capabilities, torch CUDA and MPS."""
    def set_machine(capabilities, cuda=False, mps=False):
        monkeypatch.setattr(backends, "get_backend_capabilities", lambda: capabilities)
        monkeypatch.setattr(torch.cuda, "is_available", lambda: cuda)
        monkeypatch.setattr(torch.backends.mps, "is_available", lambda: mps)
    return set_machine


@pytest.mark.parametrize("preference,capabilities,cuda,mps,backend,device", [
    ("auto", caps(True, True), False, False, "onnx", "cpu"),
    ("auto", caps(True, True), True, False, "cuda", "cuda"),
    ("auto", caps(), True, False, "transformers", 0),
    ("auto", caps(openvino=True), False, False, "transformers", -1),
    ("auto", caps(openvino=True), False, True, "mps", "mps"),
    ("cuda", caps(), True, False, "transformers", 0),
    ("cuda", caps(True), True, False, "cuda", "cuda"),
    ("openvino", caps(), False, False, "transformers", -1),
    ("openvino", caps(openvino=True), True, False, "openvino", 0),
    ("mps", caps(), False, False, "mps", -1),
    ("ONNX", caps(True), False, False, "ONNX", -1),
])
def test_backend_and_device_choice(machine, preference, capabilities, cuda, mps, backend, device):
    machine(capabilities, cuda, mps)
    manager = backends.OptimumPipelineManager({"OPTIMUM_BACKEND": preference})
    assert manager.backend == backend
    assert manager._get_device() == device


def test_explicit_device_is_used_as_given(machine, caplog):
    machine(caps(True))
    manager = backends.OptimumPipelineManager({"OPTIMUM_BACKEND": "onnx", "OPTIMUM_DEVICE": 1})
    with caplog.at_level(logging.INFO):
        assert manager._get_device() == 1
    assert "Specified device = 1, used device = 1" in caplog.text
    info = manager.get_backend_info()
    assert info["optimizations"] == {"fp16": False, "quantization": False,
                                     "onnx_optimization": True, "mps_acceleration": False}


class FakeFactory:
    """Stands in for transformers' model class and pipeline factory."""

    def __init__(self):
        self.pipelines = []

    def from_pretrained(self, path, **kwargs):
        return FakeModel(path, kwargs)

    def __call__(self, task, **kwargs):
        self.pipelines.append((task, kwargs))
        return ("pipeline", kwargs["device"])


class FakeModel:
    def __init__(self, path, kwargs):
        self.path, self.kwargs, self.moved = path, kwargs, None

    def eval(self):
        return self

    def to(self, device):
        self.moved = device
        return self


@pytest.mark.parametrize("preference,cuda,mps,ignore,backend,device,warning", [
    ("mps", False, False, None, "transformers", -1,
     "MPS backend requested but MPS is unavailable, falling back to standard CPU pipeline"),
    ("mps", False, True, [], "mps", "mps", None),
    ("cuda", True, False, ["X"], "cuda", "cuda", None),  # no CUDA provider: standard on CUDA
    ("transformers", False, False, None, "transformers", -1, None),
])
def test_pipeline_creation_dispatch(machine, monkeypatch, caplog, preference, cuda, mps, ignore,
                                    backend, device, warning):
    machine(caps(True), cuda, mps)
    factory = FakeFactory()
    monkeypatch.setattr(backends, "pipeline", factory)
    monkeypatch.setattr(backends, "AutoModelForTokenClassification", factory)
    manager = backends.OptimumPipelineManager({"OPTIMUM_BACKEND": preference})
    with caplog.at_level(logging.INFO):
        manager.create_pipeline("some/model", "tok", ignore_labels=ignore)
    assert manager.backend == backend
    task, kwargs = factory.pipelines[-1]
    assert task == "ner" and kwargs["device"] == device and kwargs["framework"] == "pt"
    assert kwargs["ignore_labels"] == (ignore or ["O"])
    if warning:
        assert warning in caplog.text
    if preference == "mps" and mps:
        assert manager.model.kwargs["torch_dtype"] is torch.float16 and manager.model.moved == "mps"


ORT, OV = "optimum.onnxruntime", "optimum.intel.openvino"


@pytest.mark.parametrize("preference,modules,logged", [
    ("onnx", {ORT: None},
     ["optimum-onnxruntime not available; falling back to standard: "]),
    ("openvino", {OV: None, ORT: None},
     ["optimum-intel[openvino] not available; falling back to ONNX: ",
      "optimum-onnxruntime not available; falling back to standard: "]),
    # A module that imports but lacks the class is a failed build, not a missing library.
    ("onnx", {ORT: type(sys)("stub")},
     ["Failed to create ONNX pipeline: ", ", falling back to standard"]),
    ("cuda", {ORT: type(sys)("stub")},
     ["Failed to create ONNX CUDA pipeline: ", ", falling back to standard"]),
])
def test_missing_optimum_packages_fall_back(machine, monkeypatch, caplog, preference, modules,
                                            logged):
    machine(caps(True, True, True), cuda=True)
    factory = FakeFactory()
    monkeypatch.setattr(backends, "pipeline", factory)
    monkeypatch.setattr(backends, "AutoModelForTokenClassification", factory)
    for name, module in modules.items():
        monkeypatch.setitem(sys.modules, name, module)
    manager = backends.OptimumPipelineManager({"OPTIMUM_BACKEND": preference})
    assert manager.backend == preference
    with caplog.at_level(logging.INFO):
        manager.create_pipeline("some/model", "tok")
    assert manager.backend == "transformers"
    assert factory.pipelines[-1][1]["device"] == -1
    for text in logged:
        assert text in caplog.text


def test_missing_transformers_stops_pipeline_creation(machine, monkeypatch):
    machine(caps(True))
    monkeypatch.setattr(backends, "pipeline", None)
    manager = backends.OptimumPipelineManager({})
    with pytest.raises(ImportError, match="transformers is not installed"):
        manager.create_pipeline("some/model", "tok")


@pytest.mark.parametrize("settings,intra,inter", [
    ({"ONNX_INTRA_OP_THREADS": "4"}, 4, None),
    ({"ONNX_INTRA_OP_THREADS": -2, "ONNX_INTER_OP_THREADS": 3}, None, 3),
    ({"ONNX_INTRA_OP_THREADS": 0, "ONNX_INTER_OP_THREADS": None}, None, None),
])
def test_session_thread_counts(machine, settings, intra, inter):
    import onnxruntime
    machine(caps(True))
    options = backends.OptimumPipelineManager(settings)._create_session_options()
    default = onnxruntime.SessionOptions()
    assert options.intra_op_num_threads == (intra if intra else default.intra_op_num_threads)
    assert options.inter_op_num_threads == (inter if inter else default.inter_op_num_threads)


def test_capabilities_of_this_machine():
    c = backends.get_backend_capabilities()
    assert c is backends.get_backend_capabilities()
    assert (c.transformers, c.onnx_cpu, c.openvino, c.onnx_cuda) == (True, True, True, False)
    assert "CPUExecutionProvider" in c.available_providers
    assert backends.OptimumPipelineManager({}).backend == "onnx"  # what auto picks here


def test_broken_optional_package_counts_as_unavailable(monkeypatch, caplog):
    import importlib.util
    real = importlib.util.find_spec

    def broken(name, *args):
        if name == "optimum.intel.openvino":
            raise ImportError("broken install")
        return real(name, *args)

    monkeypatch.setattr(importlib.util, "find_spec", broken)
    backends.get_backend_capabilities.cache_clear()
    try:
        with caplog.at_level(logging.WARNING):
            c = backends.get_backend_capabilities()
        assert c.openvino is False and c.onnx_cpu is True
        assert "optimum.intel.openvino" in caplog.text and "broken install" in caplog.text
    finally:
        backends.get_backend_capabilities.cache_clear()


# --- recognizer on the tiny models ---------------------------------------------


@pytest.mark.parametrize("backend", ["transformers", "onnx", "openvino"])
def test_each_backend_runs_the_tiny_model(models, backend):
    r = load(models[backend], backend)
    assert r.get_pipeline_info()["backend"] == backend
    assert r._is_openvino_backend() == (backend == "openvino")
    assert (r._pipeline_lock is not None) == (backend == "openvino")
    found = r.analyze(SENTENCE, ENTITIES)
    assert spans(SENTENCE, found) == [
        ("LOCATION", "jakartaku"), ("ORGANIZATION", "maju"), ("PERSON", "budi")]
    person = next(f for f in found if f.entity_type == "PERSON")
    assert person.analysis_explanation.recognizer == "TransformersRecognizer"
    assert person.analysis_explanation.textual_explanation == (
        VANDU_BERT_CONFIGURATION["DEFAULT_EXPLANATION"].format("PERSON"))
    assert person.analysis_explanation.pattern == "budi"
    assert person.score == round(person.score, 2) > 0.5


@pytest.mark.parametrize("backend", ["transformers", "onnx", "openvino"])
def test_a_lone_surrogate_is_read_as_a_replacement_character(models, backend):
    r = load(models[backend], backend)
    text = "\ud800 " + SENTENCE.replace("dan", "d\udc00n")
    found = r.analyze(text, ENTITIES)
    replaced = text.replace("\ud800", "\ufffd").replace("\udc00", "\ufffd")
    # The model reads both as it reads U+FFFD: as a blank.
    assert [(f.entity_type, f.start, f.end) for f in found] == [
        (f.entity_type, f.start, f.end) for f in r.analyze(replaced, ENTITIES)]
    assert {("LOCATION", "jakartaku"), ("ORGANIZATION", "maju"),
            ("PERSON", "budi")} <= set(spans(text, found))


# The names of SENTENCE with zero-width and control characters around them, each
# standing where a blank might: the model must still read the words apart. Joiners
# inside a word keep it whole.
NAMES = [("LOCATION", "jakartaku"), ("ORGANIZATION", "maju"), ("PERSON", "budi")]
SEPARATED = [
    ("\ufeffhalo budi tinggal di jakartaku dan bekerja pada maju .", NAMES),
    ("halo\u200bbudi\u200btinggal di\u2028jakartaku\u2029dan bekerja pada maju .", NAMES),
    ("halo\x00budi\x00tinggal di jakartaku dan bekerja pada\x00maju\x00.", NAMES),
    ("halo\x01budi\x0btinggal di\x0cjakartaku\x1fdan bekerja\x7fpada\x1cmaju .", NAMES),
    ("halo\x85budi\x80tinggal di\x9fjakartaku\x81dan bekerja pada\x9dmaju .", NAMES),
    ("halo\ufffdbudi\ufffdtinggal\ud800di jakartaku dan bekerja pada maju\udfff.", NAMES),
    ("\x00\ufeff\x00bu\u00addi tinggal di\ufeff jakarta\u200dku\tdan\r\nbekerja pada maju .",
     [("LOCATION", "jakarta\u200dku"), ("ORGANIZATION", "maju"), ("PERSON", "bu\u00addi")]),
]


@pytest.mark.parametrize("backend", ["transformers", "onnx", "openvino"])
def test_zero_width_and_control_characters_keep_words_apart_and_offsets(models, backend):
    r = load(models[backend], backend)
    for text, names in SEPARATED:
        assert spans(text, r.analyze(text, ENTITIES)) == names, repr(text)


@pytest.mark.parametrize("backend", ["transformers", "onnx", "openvino"])
def test_threads_loading_one_model_at_once_all_get_a_working_one(models, backend):
    recognizers, errors = [], []
    start = threading.Barrier(8)

    def work():
        start.wait()
        try:
            recognizers.append(load(models[backend], backend))
        except Exception as error:  # noqa: BLE001 - reported below
            errors.append(repr(error))

    threads = [threading.Thread(target=work) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == [] and len(recognizers) == 8
    for r in recognizers:
        assert spans(SENTENCE, r.analyze(SENTENCE, ENTITIES)) == [
            ("LOCATION", "jakartaku"), ("ORGANIZATION", "maju"), ("PERSON", "budi")]
    assert len({id(r.pipeline) for r in recognizers}) == 1


@pytest.mark.parametrize("backend,broken,final", [
    ("onnx", ["ort"], "transformers"),
    ("openvino", ["ov"], "onnx"),
    ("openvino", ["ov", "ort"], "transformers"),
])
def test_failed_builds_fall_back(models, monkeypatch, caplog, backend, broken, final):
    from optimum.intel.openvino import OVModelForTokenClassification
    from optimum.onnxruntime import ORTModelForTokenClassification

    def refuse(*args, **kwargs):
        raise RuntimeError("cannot load")

    for name, cls in (("ort", ORTModelForTokenClassification),
                      ("ov", OVModelForTokenClassification)):
        if name in broken:
            monkeypatch.setattr(cls, "from_pretrained", refuse)
    # The ONNX folder holds the tokenizer and config; the standard fall-back
    # needs torch weights, so it gets the plain folder's.
    path = models["onnx"] if final == "onnx" else models["transformers"]
    with caplog.at_level(logging.INFO):
        r = load(path, backend)
    assert r.get_pipeline_info()["backend"] == final
    assert "cannot load" in caplog.text
    assert spans(SENTENCE, r.analyze(SENTENCE, ENTITIES))


def chain(error):
    """The error and every error in its context or cause chain."""
    seen = []
    while error is not None and error not in seen:
        seen.append(error)
        error = error.__cause__ or error.__context__
    return seen


@pytest.mark.parametrize("backend,model_file,reason", [
    ("onnx", "model.onnx", "Protobuf parsing failed"),
    ("openvino", "openvino_model.xml", "Error parsing element"),
])
def test_a_damaged_model_file_stays_in_the_error_chain(models, tmp_path, backend, model_file,
                                                      reason):
    import shutil
    folder = tmp_path / backend
    shutil.copytree(models[backend], folder)
    if backend == "openvino":
        # A damaged ONNX file beside it, so that the ONNX fall-back fails to read
        # it rather than exporting one into a temporary folder it leaves behind.
        shutil.copy(models["onnx"] / "model.onnx", folder)
        (folder / "model.onnx").write_bytes(b"damaged")
    (folder / model_file).write_bytes((folder / model_file).read_bytes()[:200])
    with pytest.raises(Exception) as raised:
        load(folder, backend)
    # Every back-end of the chain failed; the last one (no torch weights here)
    # is what is raised, the damaged file's own error must travel with it.
    assert reason not in str(raised.value)
    assert any(reason in str(e) for e in chain(raised.value))


def test_the_first_failure_of_the_chain_is_kept(models, monkeypatch):
    from optimum.onnxruntime import ORTModelForTokenClassification

    def refuse(*args, **kwargs):
        raise RuntimeError("model.onnx is damaged")

    monkeypatch.setattr(ORTModelForTokenClassification, "from_pretrained", refuse)
    # The ONNX folder has no torch weights, so the standard fall-back fails too.
    with pytest.raises(Exception) as raised:
        load(models["onnx"], "onnx")
    assert "model.onnx is damaged" not in str(raised.value)
    assert [str(e) for e in chain(raised.value)].count("model.onnx is damaged") == 1


def test_labels_ignore_list_and_id_scores(models, caplog):
    text = "halo nik zonk festival siti"
    r = load(models["transformers"])
    with caplog.at_level(logging.INFO):
        found = r.analyze(text, ENTITIES)
    # EVT goes to the pipeline's ignore list; XYZ has no mapping and passes through.
    assert spans(text, found) == [("ID", "nik"), ("PERSON", "siti"), ("XYZ", "zonk")]
    assert "Found unrecognized label XYZ" in caplog.text
    assert "zonk" not in caplog.text and "siti" not in caplog.text  # no analysed text
    assert spans(text, r.analyze(text, ["PERSON"])) == [("PERSON", "siti")]


@pytest.mark.parametrize("changes,factor", [
    ({}, 0.4),  # the configuration's ID_SCORE_MULTIPLIER
    ({"ID_SCORE_REDUCTION": 0.5}, 0.5),  # an explicit reduction wins
])
def test_id_score_multiplier(models, changes, factor):
    text = "halo nik"
    plain = load(models["transformers"], ID_SCORE_REDUCTION=1.0)
    raw = plain.analyze(text, ["ID"])[0].score
    TransformersRecognizer._MODEL_CACHE.clear()
    r = load(models["transformers"], **changes)
    assert r.id_score_reduction == factor
    found = r.analyze(text, ["ID"])[0]
    assert found.score == pytest.approx(round(raw * factor, 2), abs=0.011)
    assert found.analysis_explanation.original_score == found.score


def test_without_explanation_template_findings_get_a_plain_one(models):
    r = TransformersRecognizer(model_path=str(models["transformers"]))
    r.load_transformer(OPTIMUM_BACKEND="transformers", MODEL_TO_PRESIDIO_MAPPING={"PER": "PERSON"})
    (found,) = r.analyze("halo budi", ["PERSON"])
    assert found.analysis_explanation.textual_explanation == (
        "Identified as PERSON by TransformersRecognizer")


def long_text():
    words = []
    for i in range(120):
        words += ["halo", "budi", "tinggal", "di", "bandung", "dan", "kami", "pergi", "."]
    return " ".join(words)


def test_chunk_size_never_exceeds_the_model_limit(models):
    r = load(models["transformers"])  # CHUNK_SIZE 8192 for a 64-position model
    assert r.tokenizer.model_max_length == tiny_models.MAX_POSITIONS
    assert r.text_chunker.get_max_chunk_tokens() == tiny_models.MAX_POSITIONS
    text = long_text()
    chunks = r.text_chunker.split_text(text)
    assert len(chunks) > 4
    assert all(len(r.tokenizer.encode(text[s:e])) <= tiny_models.MAX_POSITIONS for s, e in chunks)


@pytest.mark.parametrize("backend", ["transformers", "onnx", "openvino"])
def test_a_long_run_without_blanks_is_found_to_its_end(models, backend):
    r = load(models[backend], backend)
    unit = "budi,jakarta."
    text = unit * (100_000 // len(unit) + 1)
    limit = r.text_chunker.get_max_chunk_tokens()
    chunks = r.text_chunker.split_text(text)
    assert chunks[0][0] == 0 and chunks[-1][1] == len(text)
    assert all(a[1] == b[0] for a, b in zip(chunks, chunks[1:]))
    assert all(len(r.tokenizer.encode(text[s:e])) <= limit for s, e in chunks)
    found = r.analyze(text, ENTITIES)
    want = set()
    for start in range(0, len(text), len(unit)):
        want |= {("PERSON", start, start + 4), ("LOCATION", start + 5, start + 12)}
    assert len(found) == len(want)
    assert {(f.entity_type, f.start, f.end) for f in found} == want


@pytest.mark.parametrize("size", [1, 2, 3])
def test_a_chunk_size_below_one_token_is_raised_to_one(models, caplog, size):
    caplog.set_level(logging.INFO)
    r = load(models["transformers"], CHUNK_SIZE=size)
    assert r.text_chunker.get_max_chunk_tokens() == r.tokenizer.model_max_length == 3
    raised = [rec for rec in caplog.records if "no room beside the model's special" in rec.message]
    assert len(raised) == (size < 3)
    found = set(spans(SENTENCE, r.analyze(SENTENCE, ENTITIES)))
    # One token a chunk: "jakartaku" reaches the model as "jakarta" and "ku".
    assert {("PERSON", "budi"), ("LOCATION", "jakarta"), ("ORGANIZATION", "maju")} <= found


@pytest.mark.parametrize("batching", [True, False])
def test_long_text_is_chunked_and_offsets_point_into_it(models, batching):
    r = load(models["transformers"], ENABLE_CHUNK_BATCHING=batching, CHUNK_BATCH_SIZE=8)
    calls = []
    real = r._call_pipeline

    def counting(text, batch_size=None):
        calls.append(len(text) if isinstance(text, list) else 1)
        return real(text, batch_size=batch_size)

    r._call_pipeline = counting
    text = long_text()
    chunks = r.text_chunker.split_text(text)
    found = r.analyze(text, ENTITIES)
    assert {(f.entity_type, text[f.start:f.end]) for f in found} == {
        ("PERSON", "budi"), ("LOCATION", "bandung")}
    assert len(found) == 240
    if batching:
        assert calls == [min(8, len(chunks) - i) for i in range(0, len(chunks), 8)]
    else:
        assert calls == [1] * len(chunks)


def test_recognizer_in_the_text_analyzer(models):
    import asyncio
    from zuvo_privacy.pii_detector import TextAnalyzer

    r = load(models["transformers"])
    analyzer = TextAnalyzer(additional_recognizers=[r])
    text = "halo budi tinggal di jakartaku ."
    found = analyzer.analyze(text, language="id")
    assert ("PERSON", "budi") in spans(text, found)
    assert ("LOCATION", "jakartaku") in spans(text, found)
    executed = analyzer.execute(text=text, language="id")
    if asyncio.iscoroutine(executed):
        executed = asyncio.run(executed)
    assert ("PERSON", "budi") in spans(text, executed)


@pytest.mark.parametrize("backend", ["transformers", "onnx", "openvino"])
def test_a_pipeline_whose_first_prediction_fails_is_not_kept(models, backend):
    broken = load(models[backend], backend)
    # Labels that do not match the model's outputs: what a broken folder gives.
    broken.pipeline.model.config.id2label = {}
    with pytest.raises(KeyError):
        broken.analyze(SENTENCE, ENTITIES)
    assert TransformersRecognizer._MODEL_CACHE == {}
    repaired = load(models[backend], backend)
    assert repaired.pipeline is not broken.pipeline
    assert ("PERSON", "budi") in spans(SENTENCE, repaired.analyze(SENTENCE, ENTITIES))


def test_a_pipeline_that_once_worked_stays_cached_after_a_failure(models):
    first = load(models["transformers"])
    assert first.analyze(SENTENCE, ENTITIES)
    first.pipeline.model.config.id2label, labels = {}, first.pipeline.model.config.id2label
    with pytest.raises(KeyError):
        first.analyze(SENTENCE, ENTITIES)
    first.pipeline.model.config.id2label = labels
    assert load(models["transformers"]).pipeline is first.pipeline


def test_cache_is_keyed_by_the_settings_that_shape_the_pipeline(models):
    first = load(models["transformers"])
    same = load(models["transformers"])
    other = load(models["transformers"], LABELS_TO_IGNORE=["O", "PER"])
    assert same.pipeline is first.pipeline and same.tokenizer is first.tokenizer
    assert same._tokenizer_lock is first._tokenizer_lock
    assert other.pipeline is not first.pipeline
    assert len(TransformersRecognizer._MODEL_CACHE) == 2
    assert all(k.startswith("transformers_" + str(models["transformers"]))
               for k in TransformersRecognizer._MODEL_CACHE)
    # PER is dropped by the second one's pipeline and by its label check alike.
    assert [f.entity_type for f in other.analyze("halo budi", ENTITIES)] == []
    assert [f.entity_type for f in first.analyze("halo budi", ENTITIES)] == ["PERSON"]


def test_tokenizer_is_wrapped_once_and_shared_safely(models):
    r = load(models["transformers"])
    wrapped = r.tokenizer.encode
    assert wrapped._zuvo_privacy_locked is True
    r._ensure_tokenizer_thread_safe()
    assert r.tokenizer.encode is wrapped
    errors = []

    def work():
        try:
            for _ in range(5):
                assert spans(SENTENCE, r.analyze(SENTENCE, ENTITIES))
        except Exception as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []


def held_elsewhere(lock):
    """Whether another thread finds `lock` taken (an RLock lets its owner in)."""
    free = []

    def probe():
        free.append(lock.acquire(blocking=False))
        if free[0]:
            lock.release()

    thread = threading.Thread(target=probe)
    thread.start()
    thread.join()
    return not free[0]


class Failing:
    """Raises from every call, noting whether the lock was held then."""

    def __init__(self, lock):
        self.lock, self.held = lock, []

    def __call__(self, *args, **kwargs):
        self.held.append(held_elsewhere(self.lock))
        raise KeyError("from the call")


def test_locked_calls_release_the_lock_when_they_raise():
    tokenizer_lock = threading.RLock()
    tokenizer = type("Tokenizer", (), {})()
    encode = tokenizer.encode = Failing(tokenizer_lock)
    TransformersRecognizer._wrap_method_with_lock(tokenizer, "encode", tokenizer_lock)
    r = TransformersRecognizer(model_path="unused")
    r.optimum_manager = type("Manager", (), {"backend": "openvino"})()
    r._pipeline_lock = threading.RLock()
    r.pipeline = Failing(r._pipeline_lock)
    for call, lock, failing in ((lambda: tokenizer.encode("a"), tokenizer_lock, encode),
                                (lambda: r._call_pipeline(["a"], 2), r._pipeline_lock, r.pipeline)):
        with pytest.raises(KeyError, match="from the call"):
            call()
        assert failing.held == [True]
        assert not held_elsewhere(lock)


class Answering:
    """A pipeline that answers with what it is given."""

    def __init__(self, answer):
        self.answer = answer

    def __call__(self, texts, batch_size=None):
        return self.answer


@pytest.mark.parametrize("texts,answer,want", [
    (["budi x"], [{"entity_group": "PER", "word": "budi", "start": 0, "end": 4, "score": 0.9}],
     [[{"entity_group": "PER", "word": "budi", "start": 0, "end": 4, "score": 0.9}]]),
    (["budi x"], [], [[]]),  # one text, nothing found, one flat empty list
    ([], [[]], []),
])
def test_batch_answers(texts, answer, want):
    r = TransformersRecognizer(model_path="unused", pipeline=Answering(answer))
    assert r._predicts_with_pipeline_batch(texts, batch_size=2) == want


def test_batch_answer_of_the_wrong_length_raises():
    r = TransformersRecognizer(model_path="unused", pipeline=Answering([[], []]))
    with pytest.raises(ValueError, match="Pipeline returned 2 prediction batches for 1 input texts"):
        r._predicts_with_pipeline_batch(["a"])


@pytest.mark.parametrize("text,start,max_length,want", [
    ("twenty characters ok", 100, 30, [(100, 120)]),
    ("aaa bbb ccc", 0, 5, [(0, 3), (4, 7), (8, 11)]),
    ("", 0, 5, []),
])
def test_split_long_text(text, start, max_length, want):
    assert TransformersRecognizer.split_long_text(text, start, max_length) == want


@pytest.mark.parametrize("max_length", [0, -3])
def test_split_long_text_rejects_lengths_that_never_advance(max_length):
    with pytest.raises(ValueError, match="^max_length must be greater than 0$"):
        TransformersRecognizer.split_long_text("a b c", 0, max_length)


def test_post_processing_operations():
    r = TransformersRecognizer()
    text = "Halo  Budi, dari Jakartaku."
    records = [
        {"entity_group": "PER", "word": " Bu", "start": 4, "end": 8, "score": 0.5},
        {"entity_group": "PER", "word": "di", "start": 8, "end": 10, "score": 0.75},
        {"entity_group": "LOC", "word": "Jakarta", "start": 17, "end": 24, "score": 0.9},
    ]
    assert r._post_process_pipeline_predictions(text, records) == [
        {"entity_group": "PER", "word": " Budi", "start": 6, "end": 10, "score": 0.75}]
    assert records[0]["start"] == 4  # the input is left alone
    assert r._get_actual_boundaries_without_spaces(text, 4, 6) == (None, None)
    assert TransformersRecognizer._is_a_complete_word("\u00e9Budi", 1, 5) is False
    with pytest.raises(ValueError, match="Invalid start or end indices"):
        TransformersRecognizer._is_a_complete_word("abc", 2, 2)
    with pytest.raises(KeyError):
        r._post_process_pipeline_predictions(text, [{"entity_group": "PER", "start": 0}])
    assert TransformersRecognizer._align_chunk_predictions(records[:1], 10)[0]["end"] == 18


def test_labels_with_lone_surrogates_come_back_unchanged():
    label = "P\ud800R"
    r = TransformersRecognizer()
    record = {"entity_group": label, "word": "budi", "start": 0, "end": 4, "score": 0.5}
    assert r._merge_adjacent_entities([record]) == [record]
    assert r._post_process_pipeline_predictions("budi", [record]) == [record]
    r.model_to_presidio_mapping, r.supported_entities = {"X": label}, ["PERSON"]
    assert r._TransformersRecognizer__check_label_transformer("X", None) == label


@pytest.mark.parametrize("blocked,outcome", [
    ("transformers", "flag false"),
    ("torch", "import error"),
])
def test_module_without_its_libraries(blocked, outcome):
    script = textwrap.dedent(f"""
        import importlib.abc, logging, sys
        logging.basicConfig(level=logging.ERROR, stream=sys.stdout)

        class Block(importlib.abc.MetaPathFinder):
            def find_spec(self, name, path=None, target=None):
                if name == {blocked!r} or name.startswith({blocked!r} + "."):
                    raise ImportError("blocked " + name)

        sys.meta_path.insert(0, Block())
        try:
            from zuvo_privacy.pii_detector.recognizer import transformers_recognizer as t
        except ImportError:
            print("import error")
        else:
            print("flag", "true" if t.TRANSFORMERS_AVAILABLE else "false")
    """)
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=600)
    assert outcome in out.stdout, out.stderr
    if blocked == "transformers":
        assert "transformers is not installed" in out.stdout


def test_transformers_is_available_here():
    assert TRANSFORMERS_AVAILABLE is True

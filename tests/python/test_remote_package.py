"""Exports of the recognizer package, and the optional model recognizers, which
each case checks in a fresh interpreter with stand-ins of their modules."""

import json
import subprocess
import sys
import textwrap

import pytest
from conftest import BASE_NAMES

import zuvo_privacy.pii_detector.recognizer as package

PREFIX = "zuvo_privacy.pii_detector.recognizer."


def test_exports_are_the_listed_classes_themselves():
    models = [n for n in ("TransformersRecognizer", "FlairRecognizer") if hasattr(package, n)]
    assert package.__all__ == BASE_NAMES + models
    for name, module in [
        ("OrvaneNerApiRemoteRecognizer", "orvane_ner_api_remote_recognizer"),
        ("OrvaneNerApiRemoteRecognizerAsync", "orvane_ner_api_remote_recognizer"),
        ("ProsaRemoteRecognizer", "prosa_remote_recognizer"),
    ]:
        assert getattr(package, name) is getattr(sys.modules[PREFIX + module], name)
    assert not hasattr(package, "OrvaneNerApiRemoteRecognizerBase")
    namespace = {}
    exec("from zuvo_privacy.pii_detector.recognizer import *", namespace)
    assert sorted(k for k in namespace if k != "__builtins__") == sorted(BASE_NAMES + models)


# Each fake: the source of our two model recognizer modules, run when the module is imported.
FAKES = {
    "both": {"transformers_recognizer": "TRANSFORMERS_AVAILABLE = True\n"
                                        "class TransformersRecognizer: pass",
             "flair_recognizer": "class FlairRecognizer: pass"},
    "import_errors": {"transformers_recognizer": "raise ModuleNotFoundError('torch')",
                      "flair_recognizer": "raise ImportError('flair')"},
    "other_errors": {"transformers_recognizer": "raise OSError('libtorch')",
                     "flair_recognizer": "raise RuntimeError('broken flair module')"},
    "without_class": {"transformers_recognizer": "TRANSFORMERS_AVAILABLE = 1",
                      "flair_recognizer": ""},
}

SCRIPT = """
import importlib.abc, importlib.util, json, logging, sys
records = []
class Keep(logging.Handler):
    def emit(self, record):
        records.append((record.name, record.levelname, record.getMessage()))
logging.getLogger("zuvo_privacy.pii_detector.recognizer").addHandler(Keep())
logging.getLogger("zuvo_privacy.pii_detector.recognizer").setLevel(logging.INFO)
import zuvo_privacy
PREFIX = "zuvo_privacy.pii_detector.recognizer."
FAKES = json.loads(sys.argv[1])
ran = []

class Finder(importlib.abc.MetaPathFinder, importlib.abc.Loader):
    def find_spec(self, name, path, target=None):
        if name.startswith(PREFIX) and name[len(PREFIX):] in FAKES:
            return importlib.util.spec_from_loader(name, self)
    def create_module(self, spec):
        return None
    def exec_module(self, module):
        ran.append(module.__name__[len(PREFIX):])
        exec(FAKES[module.__name__[len(PREFIX):]], module.__dict__)

sys.meta_path.insert(0, Finder())
import zuvo_privacy.pii_detector.recognizer as package
ran_at_import = list(ran)
uses = {}
for name, module in [("TransformersRecognizer", "transformers_recognizer"),
                     ("FlairRecognizer", "flair_recognizer")]:
    got = []
    for _ in range(2):
        try:
            value = getattr(package, name)
            got.append("fake" if value is getattr(sys.modules[PREFIX + module], name) else "other")
        except Exception as error:
            got.append([type(error).__name__, str(error)])
    uses[name] = got
print(json.dumps({
    "all": package.__all__,
    "flag": repr(package.TRANSFORMERS_AVAILABLE),
    "ran_at_import": ran_at_import,
    "uses": uses,
    "logs": [r for r in records if r[0] == "zuvo_privacy.pii_detector.recognizer"],
}))
"""

NO_CLASS = "cannot import name '{}' from 'zuvo_privacy.pii_detector.recognizer.{}'"


# The libraries are installed here, so both classes are exported; their modules run only when a
# class is first read, and what they raise then reaches that reader, every time.
@pytest.mark.parametrize("fakes, transformers, flair", [
    ("both", ["fake", "fake"], ["fake", "fake"]),
    ("import_errors", [["ModuleNotFoundError", "torch"]] * 2, [["ImportError", "flair"]] * 2),
    ("other_errors", [["OSError", "libtorch"]] * 2,
     [["RuntimeError", "broken flair module"]] * 2),
    ("without_class",
     [["ImportError", NO_CLASS.format("TransformersRecognizer", "transformers_recognizer")]] * 2,
     [["ImportError", NO_CLASS.format("FlairRecognizer", "flair_recognizer")]] * 2),
])
def test_model_recognizer_modules_run_when_their_class_is_first_read(fakes, transformers, flair):
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(SCRIPT), json.dumps(FAKES[fakes])],
        capture_output=True, text=True, timeout=120, check=False,
    )
    assert done.returncode == 0, done.stderr
    got = json.loads(done.stdout.strip().splitlines()[-1])
    assert got["all"] == BASE_NAMES + ["TransformersRecognizer", "FlairRecognizer"]
    # Decided from the libraries, not from the module's own flag.
    assert got["flag"] == "True"
    assert got["ran_at_import"] == []
    assert got["uses"] == {"TransformersRecognizer": transformers, "FlairRecognizer": flair}
    assert got["logs"] == []

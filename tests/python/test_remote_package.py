"""Exports of the recognizer package, and the optional model recognizers, which
each case checks in a fresh interpreter with stand-in modules in sys.modules."""

import json
import subprocess
import sys
import textwrap

import pytest
from conftest import BASE_NAMES, FLAIR_MESSAGE, TRANSFORMERS_MESSAGE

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


# Each fake: source run as the body of a module placed in sys.modules before import.
FAKES = {
    "none": {"transformers_recognizer": "", "flair_recognizer": ""},
    "both": {
        "transformers_recognizer": "TRANSFORMERS_AVAILABLE = True\n"
                                   "class TransformersRecognizer: pass",
        "flair_recognizer": "class FlairRecognizer: pass",
    },
    "flag_false": {"transformers_recognizer": "TRANSFORMERS_AVAILABLE = False",
                   "flair_recognizer": "class FlairRecognizer: pass"},
    "torch_missing": {"transformers_recognizer": "raise ModuleNotFoundError('torch')",
                      "flair_recognizer": "raise ImportError('flair')"},
    "flag_without_class": {"transformers_recognizer": "TRANSFORMERS_AVAILABLE = 1",
                           "flair_recognizer": ""},
}

SCRIPT = """
import json, logging, sys, types
records = []
class Keep(logging.Handler):
    def emit(self, record):
        records.append((record.name, record.levelname, record.getMessage()))
logging.getLogger("zuvo_privacy.pii_detector.recognizer").addHandler(Keep())
logging.getLogger("zuvo_privacy.pii_detector.recognizer").setLevel(logging.INFO)
import zuvo_privacy
for module, source in json.loads(sys.argv[1]).items():
    fake = types.ModuleType("zuvo_privacy.pii_detector.recognizer." + module)
    sys.modules[fake.__name__] = fake
    try:
        exec(source, fake.__dict__)
    except ImportError as error:
        del sys.modules[fake.__name__]
        def failing(name, error=error):
            raise error
        # a module whose import raises: found through a finder of our own
        import importlib.abc, importlib.util
        class Finder(importlib.abc.MetaPathFinder, importlib.abc.Loader):
            def find_spec(self, name, path, target=None, wanted=fake.__name__):
                if name == wanted:
                    return importlib.util.spec_from_loader(name, self)
            def create_module(self, spec):
                return None
            def exec_module(self, module, error=error):
                raise error
        sys.meta_path.insert(0, Finder())
import zuvo_privacy.pii_detector.recognizer as package
print(json.dumps({
    "all": package.__all__,
    "flag": repr(package.TRANSFORMERS_AVAILABLE) if hasattr(package, "TRANSFORMERS_AVAILABLE") else "absent",
    "transformers": hasattr(package, "TransformersRecognizer"),
    "flair": hasattr(package, "FlairRecognizer"),
    "logs": [r for r in records if r[0] == "zuvo_privacy.pii_detector.recognizer"],
}))
"""


@pytest.mark.parametrize(
    "fakes, extra, flag, logs",
    [
        ("none", [], "absent", [TRANSFORMERS_MESSAGE, FLAIR_MESSAGE]),
        ("both", ["TransformersRecognizer", "FlairRecognizer"], "True", []),
        ("flag_false", ["FlairRecognizer"], "False", []),
        ("torch_missing", [], "absent", [TRANSFORMERS_MESSAGE, FLAIR_MESSAGE]),
        ("flag_without_class", [], "1", [TRANSFORMERS_MESSAGE, FLAIR_MESSAGE]),
    ],
)
def test_model_recognizers_are_exported_only_when_they_load(fakes, extra, flag, logs):
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(SCRIPT), json.dumps(FAKES[fakes])],
        capture_output=True, text=True, timeout=120, check=False,
    )
    assert done.returncode == 0, done.stderr
    got = json.loads(done.stdout.strip().splitlines()[-1])
    assert got["all"] == BASE_NAMES + extra
    assert got["flag"] == flag
    assert got["transformers"] == ("TransformersRecognizer" in extra)
    assert got["flair"] == ("FlairRecognizer" in extra)
    assert [(level, message) for _, level, message in got["logs"]] == [("INFO", m) for m in logs]


def test_other_errors_of_a_model_module_fail_the_import():
    script = SCRIPT.replace("except ImportError as error:", "except Exception as error:")
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(script),
         json.dumps({"flair_recognizer": "raise RuntimeError('broken flair module')"})],
        capture_output=True, text=True, timeout=120, check=False,
    )
    assert done.returncode != 0
    assert "RuntimeError: broken flair module" in done.stderr

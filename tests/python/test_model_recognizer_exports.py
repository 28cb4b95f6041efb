"""The model recognizers in the recognizer package on the real libraries: exported when
their modules load, left out with one info message when an import error stops them.

Each case runs in a fresh interpreter; a meta-path finder placed first refuses the
blocked libraries (and their submodules) as if they were not installed.
"""

import json
import os
import subprocess
import sys
import textwrap

import pytest
from conftest import BASE_NAMES, FLAIR_MESSAGE, TRANSFORMERS_MESSAGE

HERE = os.path.dirname(os.path.abspath(__file__))

# Records every log line, then imports the package.
RECORDED_IMPORT = """
records = []

class Keep(logging.Handler):
    def emit(self, record):
        records.append([record.name, record.levelname, record.getMessage()])

logging.getLogger().addHandler(Keep())
logging.getLogger().setLevel(logging.INFO)
import zuvo_privacy.pii_detector
package = sys.modules["zuvo_privacy.pii_detector.recognizer"]
"""

SCRIPT = """
import json, logging, sys

sys.path.insert(0, sys.argv[2])
from import_blocker import block
block(json.loads(sys.argv[1]))
""" + RECORDED_IMPORT + """direct = None
try:
    import zuvo_privacy.pii_detector.recognizer.flair_recognizer as flair_module
    exported = getattr(package, "FlairRecognizer", None) is flair_module.FlairRecognizer
except ImportError as error:
    exported = None
    direct = [type(error).__name__, str(error), type(error.__cause__).__name__]
print(json.dumps({
    "all": package.__all__,
    "flag": repr(getattr(package, "TRANSFORMERS_AVAILABLE", "absent")),
    "has_flair": hasattr(package, "FlairRecognizer"),
    "flair_exported_itself": exported,
    "direct_import_error": direct,
    "package_logs": [r[1:] for r in records if r[0] == "zuvo_privacy.pii_detector.recognizer"],
}))
"""


def run(blocked):
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(SCRIPT), json.dumps(blocked), HERE],
        capture_output=True, text=True, timeout=300, check=False,
    )
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout.strip().splitlines()[-1])


def flair_logs(got):
    return [m for level, m in got["package_logs"] if m == FLAIR_MESSAGE]


def test_flair_recognizer_is_exported_when_flair_loads():
    got = run([])
    assert got["all"][:16] == BASE_NAMES
    assert got["all"][-1] == "FlairRecognizer"
    assert got["has_flair"] and got["flair_exported_itself"]
    assert flair_logs(got) == []


@pytest.mark.parametrize("blocked", [["flair"], ["torch", "transformers", "flair"]],
                         ids=["flair", "torch_transformers_flair"])
def test_flair_recognizer_is_left_out_with_one_message_when_flair_cannot_load(blocked):
    got = run(blocked)
    assert "FlairRecognizer" not in got["all"] and not got["has_flair"]
    assert got["all"][:16] == BASE_NAMES
    assert [level for level, m in got["package_logs"] if m == FLAIR_MESSAGE] == ["INFO"]
    assert got["direct_import_error"] == ["ImportError", FLAIR_MESSAGE, "ModuleNotFoundError"]


def test_without_torch_the_package_has_only_its_base_names_and_both_messages():
    got = run(["torch", "transformers", "flair"])
    assert got["all"] == BASE_NAMES
    assert got["flag"] == repr("absent")
    assert got["package_logs"] == [["INFO", TRANSFORMERS_MESSAGE], ["INFO", FLAIR_MESSAGE]]


HEAVY = ["torch", "transformers", "optimum", "onnxruntime", "openvino", "flair", "sklearn",
         "spacy"]


def test_importing_the_package_imports_no_model_library():
    code = ("import json, sys; import zuvo_privacy.pii_detector; "
            "print(json.dumps(sorted({n.partition('.')[0] for n in sys.modules})))")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=300, check=True)
    loaded = json.loads(done.stdout.strip().splitlines()[-1])
    assert [name for name in HEAVY if name in loaded] == []

USE_SCRIPT = """
import json, logging, sys

sys.path.insert(0, sys.argv[2])  # a broken copy of a library, ahead of the installed one
sys.path.insert(1, sys.argv[4])
from import_blocker import block
block(json.loads(sys.argv[3]))
""" + RECORDED_IMPORT + """errors = []
for _ in range(2):
    try:
        exec("from zuvo_privacy.pii_detector.recognizer import " + sys.argv[1], {})
        errors.append(None)
    except Exception as error:
        cause = error.__cause__
        errors.append([type(error).__name__, str(error), cause and type(cause).__name__])
print(json.dumps({
    "all": package.__all__,
    "flag": repr(getattr(package, "TRANSFORMERS_AVAILABLE", "absent")),
    "errors": errors,
    "package_logs": [r[1:] for r in records if r[0] == "zuvo_privacy.pii_detector.recognizer"],
}))
"""


NOT_EXPORTED = ("cannot import name 'TransformersRecognizer' from "
                "'zuvo_privacy.pii_detector.recognizer'")


# name, blocked libraries, broken library and what it raises, the class used, what using it
# raises (type, message or its start, type of the cause), what the package says at import
# (what __all__ adds to the base names, TRANSFORMERS_AVAILABLE)
USE_CASES = [
    # An installed library that fails to import (a lost native part, say) is found, so its
    # recognizer is exported and the package imports quietly; the failure reaches whoever
    # first uses the class, and again on each later try.
    ("broken-flair", [], ("flair", "raise ImportError('a native part of flair failed to load')"),
     "FlairRecognizer", ["ImportError", FLAIR_MESSAGE, "ImportError"],
     ["TransformersRecognizer", "FlairRecognizer"], repr(True)),
    ("broken-torch", [], ("torch", "raise OSError('libtorch_cpu.so: cannot open shared object')"),
     "TransformersRecognizer", ["OSError", "libtorch_cpu.so: cannot open shared object", None],
     ["TransformersRecognizer", "FlairRecognizer"], repr(True)),
    # torch without transformers: the flag is false, the class is left out, and the package
    # logs nothing about it.
    ("transformers-missing", ["transformers"], None, "TransformersRecognizer",
     ["ImportError", NOT_EXPORTED, None], ["FlairRecognizer"], repr(False)),
]


@pytest.mark.parametrize("blocked, broken, used, error, added, flag",
                         [c[1:] for c in USE_CASES], ids=[c[0] for c in USE_CASES])
def test_a_model_recognizer_that_cannot_load_fails_where_it_is_used(
        tmp_path, blocked, broken, used, error, added, flag):
    if broken:
        library, failure = broken
        (tmp_path / library).mkdir()
        (tmp_path / library / "__init__.py").write_text(failure + "\n")
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(USE_SCRIPT), used, str(tmp_path),
         json.dumps(blocked), HERE],
        capture_output=True, text=True, timeout=300, check=False,
    )
    assert done.returncode == 0, done.stderr
    got = json.loads(done.stdout.strip().splitlines()[-1])
    assert got["all"] == BASE_NAMES + added
    assert got["flag"] == flag
    assert got["package_logs"] == []
    first, second = got["errors"]
    assert first == second
    assert first[0] == error[0] and first[1].startswith(error[1]) and first[2] == error[2]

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

SCRIPT = """
import json, logging, sys

sys.path.insert(0, sys.argv[2])
from import_blocker import block
block(json.loads(sys.argv[1]))
records = []

class Keep(logging.Handler):
    def emit(self, record):
        records.append([record.name, record.levelname, record.getMessage()])

logging.getLogger().addHandler(Keep())
logging.getLogger().setLevel(logging.INFO)
import zuvo_privacy.pii_detector
package = sys.modules["zuvo_privacy.pii_detector.recognizer"]
direct = None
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

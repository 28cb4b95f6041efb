"""The type stubs under stubs/: strict-clean, in step with the built extension, and found by a
type checker from the installed package."""

import pathlib
import re
import subprocess
import sys
import textwrap

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONFIG = ROOT / "pyproject.toml"


def run_mypy_tool(args, cwd):
    return subprocess.run(
        [sys.executable, "-m", *args], cwd=cwd, capture_output=True, text=True, timeout=600,
    )


def test_stubs_pass_mypy_strict():
    done = run_mypy_tool(["mypy", "--config-file", str(CONFIG)], ROOT)
    assert done.returncode == 0, done.stdout + done.stderr


def test_stubs_match_the_built_module():
    # Compares every name, class, signature and default of the stubs with the imported package.
    done = run_mypy_tool(["mypy.stubtest", "zuvo_privacy", "--mypy-config-file", str(CONFIG)], ROOT)
    assert done.returncode == 0, done.stdout + done.stderr


IMPORTS = """\
from zuvo_privacy.pii_detector import TextAnalyzer, TextAnonymizer
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer
"""

# name, code after IMPORTS, what mypy must say about its last line: the one error, or the revealed
# type of a clean file (None: a clean file)
CALLER_CASES = [
    ("analyze-returns-findings", 'reveal_type(TextAnalyzer().analyze("x"))',
     'Revealed type is "list[zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer.'
     'RecognizerResult]"'),
    ("finding-offsets-are-ints", 'reveal_type(TextAnalyzer().analyze("x")[0].start)',
     'Revealed type is "int"'),
    ("anonymize-returns-text", 'reveal_type(TextAnonymizer(TextAnalyzer()).anonymize("x"))',
     'Revealed type is "str"'),
    ("text-must-be-a-string", "TextAnalyzer().analyze(1)",
     'Argument 1 to "analyze" of "TextAnalyzer" has incompatible type "int"; expected "str"'),
    # The analyzer's bases are typed too, so a misspelt method is no attribute of Any.
    ("misspelt-method", 'TextAnalyzer().analyse("x")',
     '"TextAnalyzer" has no attribute "analyse"; maybe "analyze"?'),
    ("unknown-keyword", 'PatternRecognizer(supported_entity="X", colour=1)',
     'Unexpected keyword argument "colour" for "PatternRecognizer"'),
    ("own-recognizer", textwrap.dedent("""\
        recognizer = PatternRecognizer(supported_entity="X", patterns=[Pattern("p", "a", 0.5)])
        assert [r.score for r in recognizer.analyze("a", None)] == [0.5]"""), None),
]


@pytest.fixture(scope="module")
def caller_report(tmp_path_factory):
    # One run over every case, as a caller's checker sees the installed package: no search
    # path of ours, no settings file.
    folder = tmp_path_factory.mktemp("caller")
    for name, code, _ in CALLER_CASES:
        (folder / f"{name.replace('-', '_')}.py").write_text(IMPORTS + code + "\n")
    (folder / "empty.ini").write_text("[mypy]\n")
    done = run_mypy_tool(["mypy", "--config-file", "empty.ini", "--strict", "--cache-dir",
                          str(folder / "cache"), *sorted(p.name for p in folder.glob("*.py"))],
                         folder)
    return done.stdout + done.stderr


@pytest.mark.parametrize("name,code,message", CALLER_CASES, ids=[c[0] for c in CALLER_CASES])
def test_installed_stubs_type_a_callers_code(caller_report, name, code, message):
    module = name.replace("-", "_")
    last_line = IMPORTS.count("\n") + code.count("\n") + 1
    def said(kind):
        pattern = rf"^{module}\.py:(\d+): {kind}: (.*?)(?:  \[[\w-]+\])?$"
        return re.findall(pattern, caller_report, re.MULTILINE)

    expected = [(str(last_line), message)] if message else []
    if message and message.startswith("Revealed type"):
        assert said("error") == [], caller_report
        assert said("note") == expected, caller_report
    else:
        assert said("error") == expected, caller_report

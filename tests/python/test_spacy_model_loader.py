"""Model provisioning: loading a language pipeline, and installing its package with uv or pip
when it is missing. Every child process is a fake installer from tests/fakes/installers."""

import logging
import os
import shutil
import stat
import subprocess
import sys
import threading
import time
from pathlib import Path

import pytest

import zuvo_privacy.pii_detector.utils.spacy_model_loader as loader

FAKES = Path(__file__).resolve().parents[1] / "fakes" / "installers"
LOGGER = "zuvo_privacy.pii_detector.utils.spacy_model_loader"
INVALID_NAME = "Invalid spaCy model name: use only ASCII letters, digits and underscores."
INVALID_VERSION = "Invalid spaCy model version: use only digits and dots."
PLAIN_PREFIX = "/opt/python3.11"  # neither ".venv" nor "uv" in any case


def model_url(name, version):
    return (
        "https://github.com/explosion/spacy-models/releases/download/"
        f"{name}-{version}/{name}-{version}-py3-none-any.whl"
    )


class Sandbox:
    """Fake installers, a fake interpreter, a folder of model packages on sys.path and
    recorded retry pauses, all undone by monkeypatch."""

    def __init__(self, tmp_path, monkeypatch):
        self._monkeypatch = monkeypatch
        self.bin = self.copy_fakes(tmp_path / "bin")
        self.uv = str(self.bin / "uv")
        self.python = str(self.bin / "python")
        self.no_uv_bin = tmp_path / "no-uv-bin"
        self.no_uv_bin.mkdir()
        self.site = tmp_path / "site"
        self.site.mkdir()
        self.log = tmp_path / "installer-calls.log"
        self.log.touch()
        self.pauses = []
        self.on_pause = None

        for name in list(os.environ):
            if name.startswith("FAKE_"):
                monkeypatch.delenv(name)
        monkeypatch.setenv("FAKE_INSTALLER_LOG", str(self.log))
        monkeypatch.setenv("FAKE_INSTALL_DIR", str(self.site))
        monkeypatch.setenv("PATH", str(self.no_uv_bin))
        monkeypatch.delenv("UV_VIRTUAL_ENV", raising=False)
        monkeypatch.setattr(sys, "prefix", PLAIN_PREFIX)
        monkeypatch.setattr(sys, "executable", self.python)
        monkeypatch.syspath_prepend(str(self.site))
        # Each test starts with no model loaded in the process.
        monkeypatch.setattr(loader, "_loaded_models", {})

        real_sleep = time.sleep

        def sleep(seconds):
            # Only the retry pause is skipped; subprocess polls with shorter sleeps.
            if seconds != loader.RETRY_DELAY_SECONDS:
                return real_sleep(seconds)
            self.pauses.append(seconds)
            if self.on_pause is not None:
                self.on_pause()

        monkeypatch.setattr(time, "sleep", sleep)

    @staticmethod
    def copy_fakes(target):
        shutil.copytree(FAKES, target)
        for script in ("uv", "python"):
            path = target / script
            path.chmod(path.stat().st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        return target

    def put_uv_on_path(self):
        self._monkeypatch.setenv("PATH", str(self.bin))

    def environment(self, uv_on_path, uv_virtual_env, prefix, probe_status):
        """uv on PATH or not, UV_VIRTUAL_ENV (None: unset), sys.prefix, exit status of the
        probe `uv pip list`."""
        if uv_on_path:
            self.put_uv_on_path()
        if uv_virtual_env is not None:
            self.setenv(UV_VIRTUAL_ENV=uv_virtual_env)
        self.setenv(FAKE_UV_LIST_STATUS=probe_status)
        self._monkeypatch.setattr(sys, "prefix", prefix)

    def setenv(self, **values):
        for name, value in values.items():
            self._monkeypatch.setenv(name, value)

    def add_model(self, name, source):
        (self.site / f"{name}.py").write_text(source)

    def installer_adds(self, name):
        self._monkeypatch.setenv("FAKE_INSTALL_MODULE", name)

    def calls(self):
        return [line.split("\t") for line in self.log.read_text().splitlines()]

    def drop_models(self):
        for name, module in list(sys.modules.items()):
            if str(getattr(module, "__file__", "") or "").startswith(str(self.site)):
                del sys.modules[name]


@pytest.fixture
def sandbox(tmp_path, monkeypatch):
    box = Sandbox(tmp_path, monkeypatch)
    yield box
    box.drop_models()


@pytest.fixture
def records(caplog):
    caplog.set_level(logging.DEBUG, logger=LOGGER)
    return lambda: [(r.levelname, r.getMessage()) for r in caplog.records if r.name == LOGGER]


class Timeouts:
    """Records the time-out of each child process; `shorten` maps an asked time-out to a
    shorter one, so a hanging fake ends soon."""

    def __init__(self):
        self.asked = []
        self.shorten = {}


@pytest.fixture
def timeouts(monkeypatch):
    record = Timeouts()
    real_run = subprocess.run

    def run(*args, timeout=None, **kwargs):
        record.asked.append(timeout)
        return real_run(*args, timeout=record.shorten.get(timeout, timeout), **kwargs)

    monkeypatch.setattr(subprocess, "run", run)
    return record


def pip_install(box, name, version):
    return [box.python, "-m", "pip", "install", model_url(name, version)]


def uv_install(uv, box, name, version):
    return [uv, "pip", "install", "--python", box.python, model_url(name, version)]


# --- The module's values ---


def test_module_values():
    assert loader.__doc__.startswith("Utility for loading and auto-installing spaCy models.")
    assert loader.logger is logging.getLogger(LOGGER)
    assert loader.DEFAULT_SPACY_MODEL == "en_core_web_sm"
    assert loader.DEFAULT_SPACY_MODEL_VERSION == "3.8.0"
    assert loader.SPACY_MODEL_URL_TEMPLATE == (
        "https://github.com/explosion/spacy-models/releases/download/"
        "{model}-{version}/{model}-{version}-py3-none-any.whl"
    )
    assert loader.SPACY_MODEL_URL_TEMPLATE.format(model="m", version="1") == model_url("m", "1")
    assert loader.MAX_LOAD_ATTEMPTS == 3
    assert loader.RETRY_DELAY_SECONDS == 0.5


# --- The installed model ---


@pytest.mark.parametrize(
    "call",
    [
        lambda: loader.ensure_spacy_model(),
        lambda: loader.ensure_spacy_model(model_name="en_core_web_sm"),
        lambda: loader.load_spacy_model(),
        lambda: loader.load_spacy_model("en_core_web_sm", "3.8.0", auto_install=False),
        lambda: loader._load_model_with_fallback("en_core_web_sm"),
    ],
    ids=["ensure-default", "ensure-keyword", "load-default", "load-no-install", "fallback"],
)
def test_installed_model_loads_at_once_without_child_or_log(sandbox, records, call):
    sandbox.put_uv_on_path()
    sandbox.setenv(UV_VIRTUAL_ENV="/srv/env")
    call()
    assert sandbox.calls() == []
    assert sandbox.pauses == []
    assert records() == []


def test_load_returns_the_installed_pipeline_once_per_process(sandbox):
    import spacy.language

    nlp = loader.load_spacy_model()
    assert isinstance(nlp, spacy.language.Language)
    assert "ner" in nlp.pipe_names
    # Loaded once: every later call answers from the process's record.
    assert loader._load_model_with_fallback("en_core_web_sm") is nlp
    assert loader._loaded_models == {"en_core_web_sm": nlp}


# --- Detection of a uv environment ---


@pytest.mark.parametrize(
    "environment, expected, probed",
    [
        ((False, "/srv/env", PLAIN_PREFIX, "0"), False, False),
        ((False, None, "/srv/app/.venv", "0"), False, False),
        ((True, "/srv/env", PLAIN_PREFIX, "1"), True, False),
        ((True, "", PLAIN_PREFIX, "0"), False, False),
        ((True, None, PLAIN_PREFIX, "0"), False, False),
        ((True, "", "/srv/app/.venv", "0"), True, True),
        ((True, None, "/srv/app/.venv", "0"), True, True),
        ((True, None, "/srv/app/.VENV", "0"), False, False),
        ((True, None, "/home/me/.local/share/uv/python", "0"), True, True),
        ((True, None, "/opt/UV/python", "0"), True, True),
        ((True, None, "/srv/app/.venv", "1"), False, True),
        ((True, None, "/opt/Uv", "2"), False, True),
    ],
    ids=[
        "no-uv-variable-set",
        "no-uv-venv-prefix",
        "variable-set",
        "variable-empty-plain-prefix",
        "unset-plain-prefix",
        "variable-empty-venv-prefix",
        "venv-prefix",
        "venv-upper-case",
        "uv-prefix",
        "uv-upper-case",
        "probe-fails",
        "uv-mixed-case-probe-fails",
    ],
)
def test_is_uv_environment(sandbox, environment, expected, probed):
    sandbox.environment(*environment)
    assert loader._is_uv_environment() is expected
    assert sandbox.calls() == ([[sandbox.uv, "pip", "list"]] if probed else [])


def test_probe_that_cannot_start_counts_as_no_uv(sandbox, monkeypatch, tmp_path):
    gone = str(tmp_path / "gone" / "uv")
    monkeypatch.setattr(shutil, "which", lambda name, *args, **kwargs: gone)
    monkeypatch.setattr(sys, "prefix", "/srv/app/.venv")
    assert loader._is_uv_environment() is False


def test_probe_failure_of_another_kind_reaches_the_caller(sandbox, monkeypatch, tmp_path):
    not_executable = tmp_path / "uv"
    not_executable.write_text("#!/bin/sh\n")
    monkeypatch.setattr(shutil, "which", lambda name, *args, **kwargs: str(not_executable))
    monkeypatch.setattr(sys, "prefix", "/srv/app/.venv")
    with pytest.raises(PermissionError):
        loader._is_uv_environment()


# --- Installation ---


UV_BY_VARIABLE = (True, "/srv/env", PLAIN_PREFIX, "0")
PIP_WITHOUT_UV = (False, "/srv/env", PLAIN_PREFIX, "0")


@pytest.mark.parametrize(
    "environment, tool, probed",
    [
        (UV_BY_VARIABLE, "uv", False),
        (PIP_WITHOUT_UV, "pip", False),
        ((True, None, PLAIN_PREFIX, "0"), "pip", False),
        ((True, None, "/srv/app/.venv", "0"), "uv", True),
        ((True, None, "/srv/app/.venv", "1"), "pip", True),
        ((True, "", "/srv/app/.VENV", "0"), "pip", False),
    ],
    ids=["uv-variable", "variable-without-uv", "plain-prefix", "probe-ok", "probe-fails", "empty"],
)
def test_install_command(sandbox, records, environment, tool, probed):
    sandbox.environment(*environment)
    loader._install_spacy_model("demo_model", "1.2.3")
    install = (
        uv_install(sandbox.uv, sandbox, "demo_model", "1.2.3")
        if tool == "uv"
        else pip_install(sandbox, "demo_model", "1.2.3")
    )
    assert sandbox.calls() == ([[sandbox.uv, "pip", "list"]] if probed else []) + [install]
    assert records() == [
        ("INFO", f"Installing spaCy model using {tool}: demo_model-1.2.3"),
        ("INFO", "Successfully installed spaCy model: demo_model-1.2.3"),
    ]


def test_probe_time_out_falls_back_to_pip(sandbox, timeouts):
    sandbox.environment(True, None, "/srv/app/.venv", "0")
    sandbox.setenv(FAKE_UV_LIST_HANG="1")
    timeouts.shorten = {10: 0.3}
    loader._install_spacy_model("demo_model", "1.2.3")
    assert timeouts.asked == [10, 300]
    assert sandbox.calls() == [
        [sandbox.uv, "pip", "list"],
        pip_install(sandbox, "demo_model", "1.2.3"),
    ]


def test_install_runs_the_uv_that_which_found(sandbox, monkeypatch, tmp_path):
    other_uv = str(Sandbox.copy_fakes(tmp_path / "elsewhere") / "uv")
    real_which = shutil.which

    def which(cmd, *args, **kwargs):
        return other_uv if cmd == "uv" else real_which(cmd, *args, **kwargs)

    monkeypatch.setattr(shutil, "which", which)
    sandbox.environment(True, None, "/srv/app/.venv", "0")
    loader._install_spacy_model("demo_model", "1.2.3")
    assert sandbox.calls() == [
        [other_uv, "pip", "list"],
        uv_install(other_uv, sandbox, "demo_model", "1.2.3"),
    ]


@pytest.mark.parametrize(
    "environment, tool", [(UV_BY_VARIABLE, "uv"), (PIP_WITHOUT_UV, "pip")], ids=["uv", "pip"]
)
def test_install_failure_message(sandbox, records, environment, tool):
    sandbox.environment(*environment)
    stderr = "error: no wheel for {model}\n  second line\n"
    sandbox.setenv(FAKE_INSTALL_STATUS="3", FAKE_INSTALL_STDERR=stderr)
    url = model_url("demo_model", "1.2.3")
    with pytest.raises(RuntimeError) as caught:
        loader._install_spacy_model("demo_model", "1.2.3")
    assert str(caught.value) == (
        f"Failed to install spaCy model demo_model. Error: {stderr}\n"
        f"Please install manually:\n  pip install {url}\n  or: uv pip install {url}"
    )
    assert records() == [("INFO", f"Installing spaCy model using {tool}: demo_model-1.2.3")]


def test_install_time_out_message_and_cause(sandbox, records, timeouts):
    sandbox.setenv(FAKE_INSTALL_HANG="1")
    timeouts.shorten = {300: 0.3}
    url = model_url("demo_model", "1.2.3")
    with pytest.raises(RuntimeError) as caught:
        loader._install_spacy_model("demo_model", "1.2.3")
    assert str(caught.value) == (
        "Timeout while installing spaCy model demo_model. Please install manually:\n"
        f"  pip install {url}\n  or: uv pip install {url}"
    )
    assert isinstance(caught.value.__cause__, subprocess.TimeoutExpired)
    assert timeouts.asked == [300]
    assert records() == [("INFO", "Installing spaCy model using pip: demo_model-1.2.3")]


def test_install_that_cannot_start_reaches_the_caller(sandbox, monkeypatch, tmp_path):
    monkeypatch.setattr(sys, "executable", str(tmp_path / "no-such-python"))
    with pytest.raises(FileNotFoundError):
        loader._install_spacy_model("demo_model", "1.2.3")


# --- Loading with retries and the package fall-back ---


def test_fallback_loads_the_package_on_the_first_attempt(sandbox):
    sandbox.add_model("pkg_model", "def load():\n    return {'pipeline': 'pkg_model'}\n")
    assert loader._load_model_with_fallback("pkg_model") == {"pipeline": "pkg_model"}
    assert sandbox.pauses == []


def test_fallback_succeeds_on_a_later_attempt(sandbox):
    sandbox.add_model(
        "flaky_model",
        "CALLS = []\n"
        "def load():\n"
        "    CALLS.append(1)\n"
        "    if len(CALLS) < 2:\n"
        "        raise ImportError('not yet')\n"
        "    return 'ready'\n",
    )
    assert loader._load_model_with_fallback("flaky_model") == "ready"
    assert sandbox.pauses == [0.5]


@pytest.mark.parametrize(
    "name, source, last_err, loads",
    [
        ("missing_model", None, "No module named 'missing_model'", None),
        ("noload_model", "X = 1\n", "module 'noload_model' has no attribute 'load'", None),
        (
            "broken_model",
            "CALLS = []\n"
            "def load():\n"
            "    CALLS.append(1)\n"
            "    raise ImportError('half installed')\n",
            "half installed",
            3,
        ),
    ],
    ids=["missing", "no-load", "load-import-error"],
)
def test_fallback_retries_then_names_the_last_failure(sandbox, name, source, last_err, loads):
    if source is not None:
        sandbox.add_model(name, source)
    with pytest.raises(OSError) as caught:
        loader._load_model_with_fallback(name)
    assert type(caught.value) is OSError
    assert str(caught.value) == f"Could not load spaCy model '{name}': {last_err}"
    assert caught.value.__cause__ is None
    assert caught.value.__suppress_context__
    assert sandbox.pauses == [0.5, 0.5]
    if loads is not None:
        assert len(sys.modules[name].CALLS) == loads


@pytest.mark.parametrize(
    "source, error, message",
    [
        ("def load():\n    raise OSError('disk gone')\n", OSError, "disk gone"),
        ("def load():\n    raise ValueError('bad config')\n", ValueError, "bad config"),
        ("raise RuntimeError('broken package')\n", RuntimeError, "broken package"),
    ],
    ids=["load-os-error", "load-value-error", "import-runtime-error"],
)
def test_other_failures_end_the_load_at_once(sandbox, source, error, message):
    sandbox.add_model("odd_model", source)
    with pytest.raises(error, match=f"^{message}$"):
        loader._load_model_with_fallback("odd_model")
    assert sandbox.pauses == []


# --- ensure_spacy_model and load_spacy_model ---


@pytest.mark.parametrize(
    "call, warning, result",
    [
        (
            lambda: loader.ensure_spacy_model(model_name="late_model"),
            "spaCy model 'late_model' not found. Installing...",
            None,
        ),
        (
            lambda: loader.load_spacy_model("late_model"),
            "spaCy model 'late_model' not found. Attempting to install...",
            "installed late_model",
        ),
    ],
    ids=["ensure", "load"],
)
def test_missing_model_is_installed_then_loaded(sandbox, records, call, warning, result):
    sandbox.installer_adds("late_model")
    assert call() == result
    assert sandbox.calls() == [pip_install(sandbox, "late_model", "3.8.0")]
    assert records() == [
        ("WARNING", warning),
        ("INFO", "Installing spaCy model using pip: late_model-3.8.0"),
        ("INFO", "Successfully installed spaCy model: late_model-3.8.0"),
    ]


def test_install_uses_the_version_given(sandbox):
    sandbox.installer_adds("late_model")
    assert loader.load_spacy_model("late_model", model_version="3.7.1") == "installed late_model"
    assert sandbox.calls() == [pip_install(sandbox, "late_model", "3.7.1")]


def test_ensure_fails_when_the_installed_model_does_not_load(sandbox):
    with pytest.raises(RuntimeError) as caught:
        loader.ensure_spacy_model("ghost_model")
    assert str(caught.value) == "spaCy model 'ghost_model' could not be loaded after installation."
    cause = caught.value.__cause__
    assert type(cause) is OSError
    assert str(cause) == "Could not load spaCy model 'ghost_model': No module named 'ghost_model'"
    assert sandbox.calls() == [pip_install(sandbox, "ghost_model", "3.8.0")]


def test_load_passes_the_os_error_when_the_installed_model_does_not_load(sandbox):
    with pytest.raises(OSError) as caught:
        loader.load_spacy_model("ghost_model")
    assert type(caught.value) is OSError
    assert str(caught.value) == (
        "Could not load spaCy model 'ghost_model': No module named 'ghost_model'"
    )
    assert sandbox.calls() == [pip_install(sandbox, "ghost_model", "3.8.0")]


@pytest.mark.parametrize(
    "call",
    [
        lambda: loader.ensure_spacy_model("late_model"),
        lambda: loader.load_spacy_model("late_model"),
    ],
    ids=["ensure", "load"],
)
def test_install_failure_reaches_the_caller_without_reload(sandbox, call):
    sandbox.setenv(FAKE_INSTALL_STATUS="1", FAKE_INSTALL_STDERR="no network")
    with pytest.raises(RuntimeError, match=r"^Failed to install spaCy model late_model\. Error: "):
        call()
    assert len(sandbox.calls()) == 1
    assert sandbox.pauses == [0.5, 0.5]  # the first load's pauses only


@pytest.mark.parametrize(
    "call",
    [lambda: loader.ensure_spacy_model("odd_model"), lambda: loader.load_spacy_model("odd_model")],
    ids=["ensure", "load"],
)
def test_other_load_failure_installs_nothing(sandbox, records, call):
    sandbox.add_model("odd_model", "def load():\n    raise ValueError('bad config')\n")
    with pytest.raises(ValueError, match="^bad config$"):
        call()
    assert sandbox.calls() == []
    assert records() == []


def test_load_without_auto_install_raises_the_os_error(sandbox, records):
    with pytest.raises(OSError) as caught:
        loader.load_spacy_model("missing_model", auto_install=False)
    assert str(caught.value) == (
        "Could not load spaCy model 'missing_model': No module named 'missing_model'"
    )
    assert sandbox.calls() == []
    assert sandbox.pauses == [0.5, 0.5]
    assert records() == []


def test_threads_ensuring_a_missing_model_install_it_once(sandbox, records):
    sandbox.installer_adds("shared_model")
    # Both threads meet at each pause, so both fail their first load before either installs.
    meeting = threading.Barrier(2, timeout=30)
    sandbox.on_pause = meeting.wait
    errors = []

    def ensure():
        try:
            loader.ensure_spacy_model("shared_model")
        except BaseException as error:  # reported by the main thread
            errors.append(error)

    threads = [threading.Thread(target=ensure) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    assert sandbox.pauses == [0.5] * 4
    assert sandbox.calls() == [pip_install(sandbox, "shared_model", "3.8.0")]
    assert [m for level, m in records() if level == "WARNING"] == [
        "spaCy model 'shared_model' not found. Installing..."
    ]


# --- Names and versions that are refused ---

BAD_NAMES = [
    "",
    "en-core-web-sm",
    "os.path",
    "../evil",
    "en core",
    "mod\u00e8le",
    "en_\ud800",
    "en_core_web_sm\n",
    "https://example.invalid/x",
    None,
    7,
    b"en_core_web_sm",
]
BAD_VERSIONS = [
    "",
    "3.8.0a1",
    "3.8.0/../../x",
    "v3",
    " 3.8.0",
    "3.8.0?x=1",
    "3.8\u0660",
    "3.\udc80",
    None,
    3.8,
]

NAME_OPERATIONS = {
    "ensure": lambda name: loader.ensure_spacy_model(name),
    "load": lambda name: loader.load_spacy_model(name),
    "install": lambda name: loader._install_spacy_model(name, "3.8.0"),
    "fallback": lambda name: loader._load_model_with_fallback(name),
}
VERSION_OPERATIONS = {
    "ensure": lambda version: loader.ensure_spacy_model("missing_model", version),
    "load": lambda version: loader.load_spacy_model("missing_model", version),
    "install": lambda version: loader._install_spacy_model("missing_model", version),
}


@pytest.mark.parametrize("operation", NAME_OPERATIONS)
@pytest.mark.parametrize("name", BAD_NAMES)
def test_bad_model_name_is_refused_before_anything_runs(sandbox, records, operation, name):
    sandbox.put_uv_on_path()
    sandbox.setenv(UV_VIRTUAL_ENV="/srv/env")
    modules_before = set(sys.modules)
    with pytest.raises(ValueError) as caught:
        NAME_OPERATIONS[operation](name)
    assert str(caught.value) == INVALID_NAME
    assert sandbox.calls() == []
    assert sandbox.pauses == []
    assert records() == []
    assert set(sys.modules) == modules_before


@pytest.mark.parametrize("operation", VERSION_OPERATIONS)
@pytest.mark.parametrize("version", BAD_VERSIONS)
def test_bad_model_version_is_refused_before_anything_runs(sandbox, records, operation, version):
    sandbox.put_uv_on_path()
    sandbox.setenv(UV_VIRTUAL_ENV="/srv/env")
    with pytest.raises(ValueError) as caught:
        VERSION_OPERATIONS[operation](version)
    assert str(caught.value) == INVALID_VERSION
    assert sandbox.calls() == []
    assert sandbox.pauses == []
    assert records() == []


@pytest.mark.parametrize(
    "name, version",
    [("en_core_web_sm", "3.8.0"), ("xx_ent_wiki_sm", "3"), ("Model_2", "10.20.30")],
)
def test_good_names_and_versions_are_accepted(sandbox, name, version):
    loader._install_spacy_model(name, version)
    assert sandbox.calls() == [pip_install(sandbox, name, version)]

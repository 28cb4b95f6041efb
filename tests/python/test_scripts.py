"""The project's own entry scripts."""

import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_a_pytest_run_that_tests_nothing_fails():
    env = dict(os.environ, PYTEST_ADDOPTS="-k none_such_test_anywhere -p no:cacheprovider")
    env["PATH"] = f"{pathlib.Path(sys.executable).parent}{os.pathsep}{env['PATH']}"
    run = subprocess.run(
        ["bash", str(ROOT / "scripts" / "run_pytest.sh"), "tests/python/test_scripts.py"],
        env=env, capture_output=True, text=True, timeout=300,
    )
    assert run.returncode != 0
    assert "ran no test" in run.stderr

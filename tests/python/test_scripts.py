"""The project's own entry scripts."""

import os
import pathlib
import subprocess
import sys

import pytest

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


def make_wheel(folder, name, version, body):
    """A minimal pure-Python wheel of one module; returns its path."""
    import zipfile
    path = folder / f"{name}-{version}-py3-none-any.whl"
    info = f"{name}-{version}.dist-info"
    files = {
        f"{name}.py": body,
        f"{info}/METADATA": f"Metadata-Version: 2.1\nName: {name}\nVersion: {version}\n",
        f"{info}/WHEEL": "Wheel-Version: 1.0\nGenerator: test\nRoot-Is-Purelib: true\n"
                         "Tag: py3-none-any\n",
    }
    files[f"{info}/RECORD"] = "".join(f"{f},,\n" for f in files) + f"{info}/RECORD,,\n"
    with zipfile.ZipFile(path, "w") as z:
        for f, text in files.items():
            z.writestr(f, text)
    return path


@pytest.mark.parametrize("good_hash", [True, False], ids=["matching", "changed-upload"])
def test_pinned_install_refuses_a_file_whose_hash_differs(tmp_path, good_hash):
    import hashlib
    wheels = tmp_path / "wheels"
    wheels.mkdir()
    pinned = make_wheel(wheels, "pinned_pkg", "1.0", "VALUE = 1\n")
    digest = hashlib.sha256(pinned.read_bytes()).hexdigest()
    if not good_hash:
        # The same name and version uploaded again with other contents.
        pinned.unlink()
        make_wheel(wheels, "pinned_pkg", "1.0", "VALUE = 2\n")
    requirements = tmp_path / "requirements.txt"
    requirements.write_text(f"pinned-pkg==1.0 --hash=sha256:{digest}\n")
    target = tmp_path / "target"
    run = subprocess.run(
        ["bash", str(ROOT / "scripts" / "install_pinned.sh"), sys.executable, str(requirements),
         "--no-index", "--find-links", str(wheels), "--target", str(target)],
        capture_output=True, text=True, timeout=300,
    )
    if good_hash:
        assert run.returncode == 0, run.stderr
        assert (target / "pinned_pkg.py").read_text() == "VALUE = 1\n"
    else:
        assert run.returncode != 0
        assert "DO NOT MATCH THE HASHES" in run.stderr
        assert not (target / "pinned_pkg.py").exists()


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



@pytest.mark.parametrize("readme, failure", [
    ("Intro.\n\n```python\nx = 'a' + 'b'\nprint(x)  # ab\nprint('free')\n```\n", None),
    ("```python\nprint('ab')  # ba\n```\n", "line 1: printed 'ab', the comment says 'ba'"),
    # A documented line that never runs counts as wrong.
    ("```python\nif False:\n    print('ab')  # ab\n```\n", "line 2: printed None"),
    ("```sh\necho ab  # ab\n```\n", "the README has no Python example"),
], ids=["as-documented", "other-text", "not-run", "no-example"])
def test_the_readme_example_check_compares_the_documented_lines(tmp_path, readme, failure):
    (tmp_path / "README.md").write_text(readme)
    run = subprocess.run(
        [sys.executable, str(ROOT / "scripts" / "readme_example.py"), str(tmp_path / "README.md")],
        capture_output=True, text=True, timeout=300,
    )
    if failure is None:
        assert run.returncode == 0, run.stderr
        assert run.stdout.startswith("ab\nfree\n")
    else:
        assert run.returncode != 0
        assert failure in run.stderr


def project():
    import tomllib
    return tomllib.loads((ROOT / "pyproject.toml").read_text())["project"]


def requirement_lines(name):
    lines = (ROOT / "scripts" / name).read_text().splitlines()
    return [line for line in lines if line.strip() and not line.startswith("#")]


def test_the_models_extra_is_the_pinned_set_of_the_models_requirements():
    from packaging.requirements import Requirement
    extra = {str(Requirement(r)) for r in project()["optional-dependencies"]["models"]}
    assert extra == {str(Requirement(r)) for r in requirement_lines("requirements-models.txt")}


def test_the_development_pins_lie_in_the_declared_ranges():
    from packaging.requirements import Requirement
    from packaging.utils import canonicalize_name
    pins = {}
    for line in requirement_lines("requirements-dev.txt"):
        r = Requirement(line)
        pins[canonicalize_name(r.name)] = r.specifier
    for declared in map(Requirement, project()["dependencies"]):
        pinned = [s.version for s in pins[canonicalize_name(declared.name)] if s.operator == "=="]
        assert all(declared.specifier.contains(v) for v in pinned), declared

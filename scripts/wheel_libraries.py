"""Checks which shared libraries an extension module loads, by `ldd` with LD_LIBRARY_PATH unset.

  wheel_libraries.py inside EXTENSION POLICY
      fails unless every library that EXTENSION and the libraries grafted beside it need resolves
      inside the wheel's own library folder or is one the manylinux POLICY (for instance
      manylinux_2_35) lets the system give; a library that resolves nowhere fails too.
  wheel_libraries.py system EXTENSION POLICY
      prints, one a line, the files of the libraries that EXTENSION takes from the system
      beyond that policy's, less those the interpreter's own modules load (its ssl and hashlib
      modules load libcrypto): the files that a self-contained wheel must do without.
"""

import importlib.resources
import json
import os
import pathlib
import re
import subprocess
import sys

LINE = re.compile(r"^\s*(\S+)\s+=>\s+(.*?)(?:\s+\(0x[0-9a-f]+\))?$")


def ldd(path: pathlib.Path) -> dict[str, str]:
    """The libraries that `path` needs, by name, with the file each resolves to or "not found"."""
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    out = subprocess.run(["ldd", str(path)], env=env, check=True, capture_output=True,
                         text=True).stdout
    return {m.group(1): m.group(2) for line in out.splitlines() if (m := LINE.match(line))}


def allowed(policy: str) -> set[str]:
    name = re.sub(r"_(x86_64|aarch64|i686|ppc64le|s390x|armv7l)$", "", policy)
    text = (importlib.resources.files("auditwheel.policy") / "manylinux-policy.json").read_text()
    for entry in json.loads(text):
        if entry["name"] == name:
            return set(entry["lib_whitelist"])
    raise SystemExit(f"wheel_libraries: no manylinux policy {name}")


def inside(extension: pathlib.Path, policy: str) -> None:
    libs = extension.parent / "zuvo_privacy.libs"
    grafted = sorted(libs.iterdir()) if libs.is_dir() else []
    if not grafted:
        raise SystemExit(f"wheel_libraries: no libraries grafted beside {extension.name}")
    system = allowed(policy)
    failures = []
    for binary in [extension, *grafted]:
        for name, target in ldd(binary).items():
            if name in system:
                continue
            if target == "not found" or pathlib.Path(target).resolve().parent != libs.resolve():
                failures.append(f"{binary.name} needs {name} => {target}")
    if failures:
        raise SystemExit("wheel_libraries: outside the wheel:\n  " + "\n  ".join(failures))
    print(f"wheel_libraries: {extension.name} and its {len(grafted)} grafted libraries load "
          f"only from the wheel and what {policy} allows")


def own_modules() -> set[str]:
    import _hashlib
    import _ssl
    return {str(pathlib.Path(t).resolve()) for m in (_ssl, _hashlib)
            for t in ldd(pathlib.Path(m.__file__)).values() if t != "not found"}


def system(extension: pathlib.Path, policy: str) -> None:
    keep = allowed(policy)
    needed = {str(pathlib.Path(t).resolve()) for name, t in ldd(extension).items()
              if name not in keep and t != "not found"}
    for path in sorted(needed - own_modules()):
        print(path)


if __name__ == "__main__":
    mode, extension, policy = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    {"inside": inside, "system": system}[mode](extension, policy)

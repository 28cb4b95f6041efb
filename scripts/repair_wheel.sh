#!/usr/bin/env bash
# Repairs a wheel with auditwheel so that it carries the shared libraries it needs, and checks it
# in a new virtual environment: every library resolves inside the wheel or is one the manylinux
# policy leaves to the system, and the README's example runs with the Debian libraries it was
# built against hidden. The wheel is the one given, else one built as a release does (Release,
# a clean build tree).
# Usage: repair_wheel.sh [WHEEL]
# Needs root: the libraries are hidden by bind mounts in a mount namespace of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
source scripts/compiler_cache.sh
export PATH="$root/.venv/bin:$PATH"
out=$root/build/release tree=build/release-tree
rm -rf "$out"
mkdir -p "$out/dist"
if (($#)); then
  plain=("$(realpath "$1")")
else
  rm -rf "$tree"
  # The build requirements pinned in pyproject.toml are those of .venv; building there rather
  # than in an isolated copy, in a tree as deep as setup.sh's (the compiler cache keys on paths
  # relative to it), lets the compiler cache serve the objects of setup.sh's build.
  python -m pip wheel -q --disable-pip-version-check --no-deps --no-build-isolation \
    -Cbuild-dir="$tree" -w "$out/dist" .
  plain=("$out"/dist/zuvo_privacy-*.whl)
fi
auditwheel repair -w "$out/wheelhouse" "${plain[0]}" >"$out/repair.log" 2>&1 ||
  { cat "$out/repair.log" >&2; exit 1; }
wheel=("$out"/wheelhouse/zuvo_privacy-*.whl)
policy=$(basename "${wheel[0]}" .whl)
policy=${policy##*-}
policy=${policy%%.*}
echo "repair_wheel: $(basename "${wheel[0]}"), $(du -k "${wheel[0]}" | cut -f1) KiB"

bash scripts/fresh_env.sh "$out/venv" "${wheel[0]}"
extension=$("$out/venv/bin/python" -c \
  'import importlib.util; print(importlib.util.find_spec("zuvo_privacy").origin)')
python scripts/wheel_libraries.py inside "$extension" "$policy"

# The libraries that the plain build takes from Debian's packages, to hide.
mkdir -p "$out/plain"
(cd "$out/plain" && python -m zipfile -e "${plain[0]}" .)
hidden=$(python scripts/wheel_libraries.py system "$out"/plain/zuvo_privacy.*.so "$policy")
[ -n "$hidden" ] || { echo "repair_wheel: nothing to hide" >&2; exit 1; }
: >"$out/empty"
export out root hidden
unshare --mount --propagation private bash -euo pipefail -c '
  for lib in $hidden; do mount --bind "$out/empty" "$lib"; [ ! -s "$lib" ]; done
  echo "repair_wheel: running the example with $(wc -w <<<"$hidden") system libraries hidden"
  cd "$out" && env -u LD_LIBRARY_PATH -u PYTHONPATH venv/bin/python \
    "$root/scripts/readme_example.py" "$root/README.md"
'

#!/usr/bin/env bash
# Builds the wheel that `pip install .` builds, installs it into a new virtual environment with
# its dependencies and runs the README's example there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/compiler_cache.sh
out=build/wheel-check
rm -rf "$out/dist"
# The build tree is the one `pip install .` uses, so nothing is compiled again.
PATH="$root/.venv/bin:$PATH" .venv/bin/python -m pip wheel -q --disable-pip-version-check \
  --no-deps --no-build-isolation -w "$out/dist" .
bash scripts/fresh_env.sh "$out/venv" "$out"/dist/zuvo_privacy-*.whl
(cd "$out" && env -u PYTHONPATH venv/bin/python "$root/scripts/readme_example.py" "$root/README.md")

#!/usr/bin/env bash
# Installs the wheel that the set-up builds (the one `pip install .` builds) into a new virtual
# environment with its dependencies and runs the README's example there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
out=build/wheel-check
wheel=(build/dist/zuvo_privacy-*.whl)
bash scripts/fresh_env.sh "$out/venv" "${wheel[0]}"
(cd "$out" && env -u PYTHONPATH venv/bin/python "$root/scripts/readme_example.py" "$root/README.md")

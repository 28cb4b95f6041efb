#!/usr/bin/env bash
# Installs the packages of a requirements file whose every line carries its sha256, refusing any
# file whose hash differs, without their dependencies (the caller installs those first).
# Usage: install_pinned.sh PYTHON REQUIREMENTS [pip options...]
set -euo pipefail
python=$1 requirements=$2
shift 2
"$python" -m pip install -q --disable-pip-version-check --require-hashes --no-deps \
  -r "$requirements" "$@"

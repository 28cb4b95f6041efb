#!/usr/bin/env bash
# Runs pytest (over tests/python unless told otherwise) with the given arguments, on as many
# workers as the machine has cores (PYTEST_WORKERS overrides; 0 runs in this process); a run that
# tests nothing (pytest's exit code 5) fails like any other.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
workers=${PYTEST_WORKERS:-$(nproc)}
python -m pytest -n "$workers" "$@"
status=$?
if [ "$status" -eq 5 ]; then
  echo "run_pytest: pytest ran no test" >&2
  status=1
fi
exit "$status"

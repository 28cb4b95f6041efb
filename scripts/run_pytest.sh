#!/usr/bin/env bash
# Runs pytest (over tests/python unless told otherwise) with the given arguments; a run that tests
# nothing (pytest's exit code 5) fails like any other.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
python -m pytest "$@"
status=$?
if [ "$status" -eq 5 ]; then
  echo "run_pytest: pytest ran no test" >&2
  status=1
fi
exit "$status"

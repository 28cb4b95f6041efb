#!/usr/bin/env bash
# Sets up, then runs every C++ test (ctest) and every Python test (pytest).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export PATH="$root/.venv/bin:$PATH"
# Nothing is fetched from a model hub; tests build their models locally.
export HF_HUB_OFFLINE=1 TRANSFORMERS_OFFLINE=1

jobs=$(nproc)
cmake -S . -B build/core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZP_BUILD_TESTS=ON \
  -DZP_BUILD_PYTHON=OFF >/dev/null
cmake --build build/core -j "$jobs"
ctest --test-dir build/core --output-on-failure -j "$jobs"

# The same C++ tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZP_BUILD_TESTS=ON \
  -DZP_BUILD_PYTHON=OFF -DZP_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --test-dir build/sanitize \
  --output-on-failure -j "$jobs"

bash scripts/run_pytest.sh

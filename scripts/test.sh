#!/usr/bin/env bash
# Sets up, then runs every test: the C++ tests (ctest), the Python tests (pytest), the fuzz
# targets for a bounded time, and the C++ and Python tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export PATH="$root/.venv/bin:$PATH"
source scripts/compiler_cache.sh
# Nothing is fetched from a model hub; tests build their models locally.
export HF_HUB_OFFLINE=1 TRANSFORMERS_OFFLINE=1

jobs=$(nproc)
cmake -S . -B build/core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZP_BUILD_TESTS=ON \
  -DZP_BUILD_BENCH=ON -DZP_BUILD_PYTHON=OFF >/dev/null
cmake --build build/core -j "$jobs"
ctest --test-dir build/core --output-on-failure -j "$jobs"

bash scripts/run_pytest.sh

bash scripts/fuzz.sh

# The core, its C++ tests and the extension, built once with the sanitizers.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZP_BUILD_TESTS=ON \
  -DZP_BUILD_PYTHON=ON -DZP_SANITIZE=ON -DPython_EXECUTABLE="$root/.venv/bin/python" \
  -Dpybind11_DIR="$(python -m pybind11 --cmakedir)" >/dev/null
cmake --build build/sanitize -j "$jobs"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The interpreter is not built with the sanitizers: their runtime (and the C++ runtime whose
# exceptions it intercepts) is loaded first, and Python's own allocations are not leak-checked.
(
  export LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libstdc++.so)"
  export ASAN_OPTIONS=detect_leaks=0 PYTHONPATH="$root/build/sanitize" ZP_SANITIZED=1
  bash scripts/run_pytest.sh -p no:cacheprovider
)

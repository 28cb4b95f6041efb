#!/usr/bin/env bash
# Sets up, checks the C++ formatting, then runs every test: the Python tests (pytest), the checks
# of the wheel and of the self-contained wheel, the fuzz targets for a bounded time, and the C++
# and Python tests under AddressSanitizer and UndefinedBehaviorSanitizer. Reports the time of each
# stage at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

logs=$root/build/ci-logs
rm -rf "$logs"
mkdir -p "$logs"
stage() {  # name, command...: runs the command and records how long it took
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  printf '%-28s %5d s\n' "$name" $((SECONDS - start)) >>"$logs/stages"
}
report() {
  echo "== time per stage (the wheel checks run beside the stages after set-up)"
  cat "$logs/stages" 2>/dev/null || true
  echo "total $SECONDS s"
}
trap report EXIT

stage "set-up" bash scripts/setup.sh
stage "format" bash scripts/check_format.sh
export PATH="$root/.venv/bin:$PATH"
source scripts/compiler_cache.sh
# Nothing is fetched from a model hub; tests build their models locally.
export HF_HUB_OFFLINE=1 TRANSFORMERS_OFFLINE=1
jobs=$(nproc)

# The wheel as `pip install .` builds it, then that wheel made self-contained, each installed
# into a new virtual environment where the README's example runs. They mostly wait on pip and
# the registry, so they run beside the other stages; their output is shown when they end.
wheel_checks() {
  stage "wheel check" bash scripts/check_wheel.sh
  stage "self-contained wheel" bash scripts/repair_wheel.sh build/dist/zuvo_privacy-*.whl
}
wheel_checks >"$logs/wheels.log" 2>&1 &
wheels=$!

stage "pytest" bash scripts/run_pytest.sh

stage "fuzz" bash scripts/fuzz.sh

# The core, its C++ tests, the benchmarks and the extension, built once with the sanitizers: the
# C++ tests run only here.
sanitized_build() {
  cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZP_BUILD_TESTS=ON \
    -DZP_BUILD_BENCH=ON -DZP_BUILD_PYTHON=ON -DZP_SANITIZE=ON \
    -DPython_EXECUTABLE="$root/.venv/bin/python" \
    -Dpybind11_DIR="$(python -m pybind11 --cmakedir)" >/dev/null
  cmake --build build/sanitize -j "$jobs"
}
stage "sanitized build" sanitized_build
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
stage "sanitized ctest" ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The interpreter is not built with the sanitizers: their runtime (and the C++ runtime whose
# exceptions it intercepts) is loaded first, and Python's own allocations are not leak-checked.
sanitized_pytest() (
  export LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libstdc++.so)"
  export ASAN_OPTIONS=detect_leaks=0 PYTHONPATH="$root/build/sanitize" ZP_SANITIZED=1
  bash scripts/run_pytest.sh -p no:cacheprovider
)
stage "sanitized pytest" sanitized_pytest

status=0
wait "$wheels" || status=$?
cat "$logs/wheels.log"
((status == 0)) || { echo "test: the wheel checks failed" >&2; exit "$status"; }

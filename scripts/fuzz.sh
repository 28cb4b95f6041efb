#!/usr/bin/env bash
# Builds the libFuzzer targets of the core with clang and runs each, then the Python targets
# with atheris, for FUZZ_SECONDS each (default 10), side by side, from the seed corpus under
# tests/fuzz/.
# Fails when a target crashes or breaks a property; the input that caused it is kept in build/fuzz/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export PATH="$root/.venv/bin:$PATH"
seconds=${FUZZ_SECONDS:-10}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZP_BUILD_FUZZ=ON -DZP_BUILD_PYTHON=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run() {  # name, corpus folder, command...
  local name=$1 corpus=$2
  shift 2
  mkdir -p "$work/$name"
  if ! "$@" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=60 \
      -artifact_prefix="$root/build/fuzz/$name-" "$work/$name" "tests/fuzz/corpus/$corpus" \
      >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    echo "fuzz: $name failed" >&2
    return 1
  fi
  echo "fuzz: $name: $(grep -Eo 'Done [0-9]+ runs' "$work/$name.log" | tail -n 1)"
}

# Each target runs on one core: they run side by side, and each one's log is shown if it fails.
pids=()
for target in analysis mapping answer; do
  run "$target" "$target" "build/fuzz/${target}_fuzz" &
  pids+=($!)
done
for target in analyze round_trip answers; do
  run "python_$target" python python tests/fuzz/python_fuzz.py "$target" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite;
# then builds the tests of the code that reads outside input (CTest label
# "input") again under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
jobs="$(nproc)"

build="${KORVI_BUILD_DIR:-$top/build}"
KORVI_BUILD_DIR="$build" bash "$top/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ "${KORVI_SKIP_SANITIZERS:-0}" != 1 ]; then
  asan="$build-asan"
  cmake -S "$top" -B "$asan" -G Ninja -DKORVI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  # Each test is named after its test program.
  mapfile -t targets < <(ctest --test-dir "$asan" -N -L input | sed -n 's/^ *Test *#[0-9]*: *//p')
  if [ "${#targets[@]}" -gt 0 ]; then
    cmake --build "$asan" --target "${targets[@]}"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L input
  fi
fi

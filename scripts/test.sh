#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite;
# then runs the tests of the code that reads outside input again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
jobs="$(nproc)"

build="${KORVI_BUILD_DIR:-$top/build}"
KORVI_BUILD_DIR="$build" bash "$top/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ "${KORVI_SKIP_SANITIZERS:-0}" != 1 ]; then
  asan="$build-asan"
  KORVI_BUILD_DIR="$asan" bash "$top/scripts/build.sh" -DKORVI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L input
fi

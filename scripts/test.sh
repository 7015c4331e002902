#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite;
# builds the program once more in the Release configuration (warnings are
# errors there too); then builds the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it (the windows'
# tests too: a window outliving its report only shows there);
# last, where clang's libFuzzer runtime is installed, builds every fuzz
# target with it over instrumented libraries and replays its seed corpus.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
jobs="$(nproc)"

build="${KORVI_BUILD_DIR:-$top/build}"
KORVI_BUILD_DIR="$build" bash "$top/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE benchmark
# The benchmarks measure time against their aims: one at a time, on a machine
# the other tests no longer share.
ctest --test-dir "$build" --output-on-failure -L benchmark

if [ "${KORVI_SKIP_RELEASE:-0}" != 1 ]; then
  release="$build-release"
  cmake -S "$top" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_TESTS=OFF >/dev/null
  cmake --build "$release" --target korviqm
fi

# The tests of one CTest label in a build folder; each test is named after
# its test program.
label_targets() {
  ctest --test-dir "$1" -N -L "$2" | sed -n 's/^ *Test *#[0-9]*: *//p'
}

if [ "${KORVI_SKIP_SANITIZERS:-0}" != 1 ]; then
  asan="$build-asan"
  # Line tables are all the sanitizers' reports need, and they take less
  # disk than full debugging information.
  cmake -S "$top" -B "$asan" -G Ninja -DKORVI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
  cmake --build "$asan"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE benchmark
fi

if [ "${KORVI_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null &&
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  fuzz="$build-fuzz"
  # Clang's warnings differ from GCC's; the GCC builds above hold the line.
  CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz" -G Ninja -DKORVI_FUZZ=ON -DKORVI_WERROR=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  mapfile -t targets < <(label_targets "$fuzz" fuzz)
  if [ "${#targets[@]}" -gt 0 ]; then
    cmake --build "$fuzz" --target "${targets[@]}"
    ctest --test-dir "$fuzz" --output-on-failure -j "$jobs" -L fuzz
  fi
fi

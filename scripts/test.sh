#!/usr/bin/env bash
# Installs what is missing, then:
#  1. builds everything but the benchmarks under AddressSanitizer and
#     UndefinedBehaviorSanitizer and runs the whole test suite there (the
#     windows' tests too: a window outliving its report only shows there);
#     the style checks run with it,
#     and clang-tidy checks the project's own changed sources as that build
#     compiled them (scripts/check-tidy.sh);
#  2. builds the test programs of the classes that start threads under
#     ThreadSanitizer and runs them;
#  3. builds the program and the benchmarks in the Release configuration
#     (warnings are errors there too, and the optimiser finds others) and
#     runs the benchmarks, one at a time, on a machine the tests no longer
#     share;
#  4. where clang's libFuzzer runtime is installed, builds every fuzz target
#     with it over instrumented libraries and replays its seed corpus;
#  5. checks that the run left the work tree as it found it.
# The sanitizer, thread-sanitizer and fuzz builds compile each target's
# sources in batches (KORVI_UNITY): a cold run takes about half the processor
# time of one compiler run per source. The Release build compiles one source
# at a time: the optimiser's warnings (errors there) depend on what it can
# inline, and in a batch it inlines across sources; that build is to be
# proven in batches before it is built so.
# KORVI_SANITIZE=0 runs the suite in a plain build instead of step 1;
# KORVI_SKIP_TSAN=1, KORVI_SKIP_RELEASE=1 and KORVI_SKIP_FUZZ=1 leave steps 2,
# 3 and 4 out; KORVI_SKIP_TIDY=1 leaves clang-tidy out of step 1, and
# KORVI_TIDY_ALL=1 has it check every source rather than the changed ones.
# KORVI_JOBS=N runs at most N compilers, tests and checks at once (all the
# processors by default).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
jobs="${KORVI_JOBS:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" KORVI_TIDY_JOBS="${KORVI_TIDY_JOBS:-$jobs}"
build="${KORVI_BUILD_DIR:-$top/build}"

step() { echo "== $* ($(date +%H:%M:%S))"; }

# The test programs of one CTest label in a build folder; each test is named
# after its test program, a program run in shards as NAME.1, NAME.2 ...
label_targets() {
  ctest --test-dir "$1" -N -L "$2" | sed -n 's/^ *Test *#[0-9]*: *//p' | sed 's/\.[0-9]*$//' | sort -u
}

if [ "${KORVI_SANITIZE:-1}" != 0 ]; then
  suite="$build-asan"
  step "sanitizer build"
  # Line tables are all the sanitizers' reports need, and they take less
  # disk than full debugging information.
  cmake -S "$top" -B "$suite" -G Ninja -DKORVI_SANITIZE=ON -DKORVI_BENCHMARKS=OFF -DKORVI_UNITY=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
else
  suite="$build"
  step "build"
  cmake -S "$top" -B "$suite" -G Ninja -DKORVI_UNITY=ON >/dev/null
fi
cmake --build "$suite"
step "tests"
# GCC 12's runtime takes some dynamic thread-local blocks (those of the
# libraries opened at run time: the database engine, the display's plugins)
# for blocks of an old C library layout and reads past them, and the leak
# checker's tracer then dies at a program's end ("Tracer caught signal 11")
# now and then; the blocks are still found through the threads' own
# thread-local data without the interception.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$suite" --output-on-failure -j "$jobs" -LE benchmark
if [ "${KORVI_SKIP_TIDY:-0}" != 1 ]; then
  step "clang-tidy"
  # A source takes clang-tidy about five processor seconds, the whole tree
  # several minutes of an 8-core run: CI checks the sources changed since the
  # branch left origin/main (on main itself, those of the last commit), and
  # only findings in those files count;
  # KORVI_TIDY_BASE=REV checks those changed since REV, KORVI_TIDY_ALL=1 all.
  tidy_base="${KORVI_TIDY_BASE:-}"
  if [ "${KORVI_TIDY_ALL:-0}" != 1 ] && [ -z "$tidy_base" ]; then
    tidy_base="$(git -C "$top" merge-base HEAD origin/main 2>/dev/null || true)"
    if [ -z "$tidy_base" ] || [ "$tidy_base" = "$(git -C "$top" rev-parse HEAD)" ]; then
      tidy_base="$(git -C "$top" rev-parse -q --verify HEAD~1 2>/dev/null || true)"
    fi
  fi
  if [ "${KORVI_TIDY_ALL:-0}" = 1 ]; then
    bash "$top/scripts/check-tidy.sh" "$suite"
  elif [ -n "$tidy_base" ]; then
    bash "$top/scripts/check-tidy.sh" "$suite" "$tidy_base"
  else
    # A clone of one commit has nothing to compare with.
    echo "clang-tidy: no earlier commit to compare with; KORVI_TIDY_ALL=1 checks every source"
  fi
fi

if [ "${KORVI_SKIP_TSAN:-0}" != 1 ]; then
  threads="$build-tsan"
  step "thread sanitizer build"
  # The test programs of the classes that start threads (label threads:
  # the device's event pump and thread, the automation server, the
  # completion worker);
  # Qt and the database client are not instrumented, so accesses inside them
  # are left out and the hand-over through Qt's event queue is suppressed.
  cmake -S "$top" -B "$threads" -G Ninja -DKORVI_TSAN=ON -DKORVI_BENCHMARKS=OFF -DKORVI_UNITY=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
  mapfile -t threaded < <(label_targets "$threads" threads)
  cmake --build "$threads" --target "${threaded[@]}"
  step "thread sanitizer tests"
  TSAN_OPTIONS="ignore_noninstrumented_modules=1 suppressions=$top/tests/tsan.supp" \
    ctest --test-dir "$threads" --output-on-failure -j "$jobs" -L threads
fi

if [ "${KORVI_SKIP_RELEASE:-0}" != 1 ]; then
  release="$build-release"
  step "release build"
  cmake -S "$top" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  mapfile -t benchmarks < <(label_targets "$release" benchmark)
  # The program with everything laid out beside it, which benchmarks read.
  cmake --build "$release" --target korviqm korvi_resources korvi_database korvi_templates \
    korvi_dialog_pictures "${benchmarks[@]}"
  step "benchmarks"
  # Benchmarks print their figures and aims; they fail only on wrong results.
  # Their whole output goes into the log (-V), not only a pass or a failure.
  ctest --test-dir "$release" -V -L benchmark
fi

if [ "${KORVI_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null &&
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  fuzz="$build-fuzz"
  step "fuzz build"
  # Clang's warnings differ from GCC's; the GCC builds above hold the line.
  CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz" -G Ninja -DKORVI_FUZZ=ON -DKORVI_WERROR=OFF -DKORVI_UNITY=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  mapfile -t targets < <(label_targets "$fuzz" fuzz)
  if [ "${#targets[@]}" -gt 0 ]; then
    cmake --build "$fuzz" --target "${targets[@]}"
    step "fuzz replays"
    ctest --test-dir "$fuzz" --output-on-failure -j "$jobs" -L fuzz
  fi
fi

# Test outputs belong in the build folders or temporary folders.
if [ -d "$top/.git" ] || git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  left="$(git -C "$top" status --porcelain --untracked-files=all)"
  if [ -n "$left" ]; then
    echo "The run changed or left files in the work tree:"
    echo "$left"
    exit 1
  fi
fi
step "done"

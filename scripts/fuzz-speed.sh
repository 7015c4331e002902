#!/usr/bin/env bash
# Prints how many inputs a second fuzz targets of a fuzz build run: each
# target fuzzes a copy of its seed corpus for the same seconds with the same
# seed, and its figure is set beside the aim. A benchmark: it never fails on
# time.
#   scripts/fuzz-speed.sh FUZZ_BUILD_DIR [SECONDS] [TARGET...]
# FUZZ_BUILD_DIR is a build configured with KORVI_FUZZ=ON (cmake/fuzzing.cmake
# says how); without TARGETs, every fuzz target built there is run. SECONDS
# is 30 unless given.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: fuzz-speed.sh FUZZ_BUILD_DIR [SECONDS] [TARGET...]}" && pwd)"
seconds="${2:-30}"
shift $(($# < 2 ? $# : 2))
# Inputs a second each target should reach at least.
aim=800
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for program in "$build"/tests/*_fuzzer; do
    [ -x "$program" ] && targets+=("$(basename "$program")")
  done
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '%-28s %10s %8s %6s\n' target inputs/s aim corpus
for target in "${targets[@]}"; do
  corpus="$work/${target%_fuzzer}"
  mkdir -p "$corpus"
  cp "$top/tests/fuzz/corpus/${target%_fuzzer}"/* "$corpus"/
  log="$work/$target.log"
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$build/tests/$target" -seed=1 -max_total_time="$seconds" \
    -print_final_stats=1 "$corpus" >"$log" 2>&1) || true
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  printf '%-28s %10s %8s %6s\n' "$target" "$(( ${runs:-0} / seconds ))" "$aim" \
    "$(find "$corpus" -type f | wc -l)"
done

#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the project's own
# sources (the program and its libraries, as a build folder compiles them;
# the tests and generated files are left out), one file per core at a time.
# Fails, naming each finding once, when clang-tidy reports any.
#   scripts/check-tidy.sh BUILD_DIR [REV]
# With REV, only the sources changed since REV are checked, with the source
# of each changed header (x.cpp beside x.h), and only findings in the files
# changed since REV count: a finding in a header the change did not touch is
# left to the change that brings it. KORVI_TIDY_JOBS sets how many files are
# checked at a time (one per core unless set).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: check-tidy.sh BUILD_DIR [REV]}" && pwd)"
cd "$top"
tidy="$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)"
if [ -z "$tidy" ] || ! command -v clang-tidy >/dev/null; then
  echo "check-tidy: clang-tidy is not installed (scripts/setup.sh installs it)"
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build has no compile_commands.json; configure it with CMake first"
  exit 1
fi
# A unity build (KORVI_UNITY) compiles batches of sources as one and lists
# those batches in its compile database, not the sources; clang-tidy checks
# each source on its own. A second configuration of the same options with the
# unity build off, never built, gives the sources' commands; they are pointed
# at the real build folder, where the generated files they include are.
db="$build"
if grep -q '/Unity/unity_' "$build/compile_commands.json"; then
  db="$build/tidy-sources"
  options=()
  mapfile -t options < <(sed -nE \
    's/^((KORVI_[A-Z_]+|CMAKE_BUILD_TYPE|CMAKE_C_COMPILER|CMAKE_CXX_COMPILER|CMAKE_C(XX)?_FLAGS[A-Z_]*):[A-Z]+=.*)$/-D\1/p' \
    "$build/CMakeCache.txt" | grep -v '^-DKORVI_UNITY:')
  cmake -S "$top" -B "$db" -G Ninja "${options[@]}" -DKORVI_UNITY=OFF >"$db.log" 2>&1 || {
    cat "$db.log"
    exit 1
  }
  sed -i "s|$db\([/\"]\)|$build\1|g" "$db/compile_commands.json"
fi
own='^(platform|app|devicelink|support|localisation|controls|report)/'
changed=()
if [ -n "${2:-}" ]; then
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$2" -- '*.cpp' '*.h' |
    grep -E "$own" || true)
  mapfile -t files < <(printf '%s\n' "${changed[@]}" | sed 's/\.h$/.cpp/' | sort -u |
    while read -r f; do [ -n "$f" ] && [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(git ls-files '*.cpp' | grep -E "$own" || true)
fi
if [ "${#files[@]}" -eq 0 ]; then
  echo "check-tidy: no sources to check"
  exit 0
fi
# run-clang-tidy takes regular expressions: each file's path, escaped and
# anchored.
patterns=()
for f in "${files[@]}"; do patterns+=("^$top/$(printf '%s' "$f" | sed 's/[.+]/\\&/g')\$"); done
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$SECONDS
# -w: the compiler's own warnings belong to the builds (GCC's, with
# -Werror); here only the checks speak.
"$tidy" -p "$db" -j "${KORVI_TIDY_JOBS:-$(nproc)}" -quiet -extra-arg=-w "${patterns[@]}" >"$log" 2>&1 || true
mapfile -t findings < <(sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' | sed "s|^$top/||" | sort -u)
if [ "${#changed[@]}" -gt 0 ]; then
  mapfile -t findings < <(printf '%s\n' "${findings[@]}" |
    awk -F: 'NR == FNR { mine[$0] = 1; next } ($1 in mine)' <(printf '%s\n' "${changed[@]}") -)
fi
echo "check-tidy: ${#files[@]} sources in $((SECONDS - start)) s"
if [ "${#findings[@]}" -gt 0 ]; then
  printf '%s\n' "${findings[@]}"
  echo "check-tidy: ${#findings[@]} findings"
  exit 1
fi

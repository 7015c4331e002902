#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KORVI_BUILD_DIR) with Ninja and ccache;
# KORVI_JOBS=N runs at most N compilers at once (all the processors by default).
set -euo pipefail
if [ -n "${KORVI_JOBS:-}" ]; then export CMAKE_BUILD_PARALLEL_LEVEL="$KORVI_JOBS"; fi
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVI_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"

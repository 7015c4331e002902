#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KORVI_BUILD_DIR) with Ninja and ccache.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVI_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"

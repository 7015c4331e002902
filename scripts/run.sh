#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" -DKORVI_TESTS=OFF
exec "${KORVI_BUILD_DIR:-$top/build}/bin/korviqm"

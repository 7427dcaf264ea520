#!/usr/bin/env bash
# Builds everything and prints the benchmark's table: each guard's cost on its
# normal path against the game's own code, and the cost of reports and Load.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
source "$ROOT_DIR/scripts/wine-env.sh"
wine "$BUILD_DIR/benchmark.exe"

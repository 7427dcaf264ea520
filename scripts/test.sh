#!/usr/bin/env bash
# Builds the DLL and every test, then runs the tests under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
source "$ROOT_DIR/scripts/wine-env.sh"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"

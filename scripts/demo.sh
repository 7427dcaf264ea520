#!/usr/bin/env bash
# Builds build/Nuvrel.dll and plays a game session with it under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
source "$ROOT_DIR/scripts/wine-env.sh"
wine "$BUILD_DIR/demo.exe"

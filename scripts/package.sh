#!/usr/bin/env bash
# Builds build/Nuvrel.dll and packs it for players into dist/Nuvrel-<date>.zip.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
bash "$ROOT_DIR/scripts/zip-release.sh" "$BUILD_DIR" "$ROOT_DIR/dist"

#!/usr/bin/env bash
# Packs the built plugin for players: <out>/Nuvrel-<build date>.zip holding
# Data/ZORV/Plugins/Nuvrel.dll, its settings file Data/ZORV/Plugins/Nuvrel.ini
# and Nuvrel-readme.txt. Prints the zip's path.
# Usage: zip-release.sh <build folder> <out folder>
set -euo pipefail
ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
zipfile="$out/Nuvrel-$(cat "$build/build_date.txt").zip"
staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
mkdir -p "$staging/Data/ZORV/Plugins"
cp "$build/Nuvrel.dll" "$build/Nuvrel.ini" "$staging/Data/ZORV/Plugins/"
sed 's/$/\r/' "$ROOT_DIR/package/Nuvrel-readme.txt" >"$staging/Nuvrel-readme.txt"
rm -f "$zipfile"
(cd "$staging" && zip -q -X -r "$zipfile" Data Nuvrel-readme.txt)
echo "$zipfile"

#!/usr/bin/env bash
# The players' zip: its name carries the build date, it holds exactly the
# plugin at Data/ZORV/Plugins/ and the readme, and the plugin inside is the
# built one, byte for byte.
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
zipfile="$(bash "$(dirname "$0")/../../scripts/zip-release.sh" "$build" "$out")"
fail() { echo "FAIL: $*"; exit 1; }
[ "$(basename "$zipfile")" = "Nuvrel-$(cat "$build/build_date.txt").zip" ] || fail "zip name $zipfile"
files="$(unzip -Z1 "$zipfile" | grep -v '/$' | sort | tr '\n' ' ')"
[ "$files" = "Data/ZORV/Plugins/Nuvrel.dll Nuvrel-readme.txt " ] || fail "zip holds: $files"
unzip -p "$zipfile" Data/ZORV/Plugins/Nuvrel.dll | cmp -s - "$build/Nuvrel.dll" || fail "the plugin in the zip differs from $build/Nuvrel.dll"
readme="$(unzip -p "$zipfile" Nuvrel-readme.txt)"
for needed in 'Data\ZORV\Plugins\' 'Nuvrel.log' 'C:\Nuvrel.log' 'three times' 'ZORV' 'nothing needs configuring'; do
    grep -qF -- "$needed" <<<"$readme" || fail "the readme does not mention $needed"
done
grep -q $'\r$' <<<"$readme" || fail "the readme's lines do not end in CR LF"
echo "ok: $zipfile"

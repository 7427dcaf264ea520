#!/usr/bin/env bash
# The players' zip: its name carries the build date, it holds exactly the
# plugin and its settings file at Data/ZORV/Plugins/ and the readme, and the
# plugin and the settings file inside are the built ones, byte for byte (the
# tests of the built plugin load that settings file).
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
zipfile="$(bash "$(dirname "$0")/../../scripts/zip-release.sh" "$build" "$out")"
fail() { echo "FAIL: $*"; exit 1; }
[ "$(basename "$zipfile")" = "Nuvrel-$(cat "$build/build_date.txt").zip" ] || fail "zip name $zipfile"
files="$(unzip -Z1 "$zipfile" | grep -v '/$' | sort | tr '\n' ' ')"
[ "$files" = "Data/ZORV/Plugins/Nuvrel.dll Data/ZORV/Plugins/Nuvrel.ini Nuvrel-readme.txt " ] || fail "zip holds: $files"
unzip -p "$zipfile" Data/ZORV/Plugins/Nuvrel.dll | cmp -s - "$build/Nuvrel.dll" || fail "the plugin in the zip differs from $build/Nuvrel.dll"
settings="$(unzip -p "$zipfile" Data/ZORV/Plugins/Nuvrel.ini)"
unzip -p "$zipfile" Data/ZORV/Plugins/Nuvrel.ini | cmp -s - "$build/Nuvrel.ini" || fail "the settings file in the zip differs from $build/Nuvrel.ini"
[ "$(grep -c $'^[0-9]*=1\r$' <<<"$settings")" = 70 ] || fail "the settings file does not hold 70 patches set to 1"
[ "$(grep -c $'\r$' <<<"$settings")" = "$(wc -l <<<"$settings")" ] || fail "the settings file's lines do not all end in CR LF"
readme="$(unzip -p "$zipfile" Nuvrel-readme.txt)"
for needed in 'Data\ZORV\Plugins\' 'Nuvrel.log' 'C:\Nuvrel.log' 'three times' 'ZORV' 'Nuvrel.ini' '[Patches]' '12=0' \
    'is switched off in Nuvrel.ini' 'Nuvrel.ini: ignored' 'Unguarded game access'; do
    grep -qF -- "$needed" <<<"$readme" || fail "the readme does not mention $needed"
done
grep -q $'\r$' <<<"$readme" || fail "the readme's lines do not end in CR LF"
echo "ok: $zipfile"

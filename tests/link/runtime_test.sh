#!/usr/bin/env bash
# The plugin carries no C++ runtime: its link map names no member of
# libstdc++, libgcc_eh or the POSIX thread library (winpthread, which mingw
# ships as libpthread.a), and the DLL stays under 100 KB. The map's LOAD
# lines name every library the linker searched; only a member in
# parentheses was linked in.
set -euo pipefail
build="$1"
map="$build/Nuvrel.map"
dll="$build/Nuvrel.dll"
fail() { echo "FAIL: $*"; exit 1; }
[ -s "$map" ] || fail "no link map at $map"
members="$(grep -oE '(libstdc\+\+|libgcc_eh|libpthread|libwinpthread)[^ ()]*\.a\([^)]*\)' "$map" | sort -u || true)"
[ -z "$members" ] || fail "the link map names runtime members:"$'\n'"$members"
size="$(stat -c %s "$dll")"
[ "$size" -lt 102400 ] || fail "Nuvrel.dll is $size bytes, 100 KB or more"
echo "ok: Nuvrel.dll is $size bytes, no runtime member linked"

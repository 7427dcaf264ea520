#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12; quiet and idempotent.
set -euo pipefail
packages=(cmake make g++-mingw-w64-i686 wine wine32:i386 googletest zip unzip python3)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

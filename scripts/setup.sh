#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and any named on its command
# line (scripts/setup.sh clang-tidy). Quick when all are there.
set -euo pipefail
packages=(g++-mingw-w64-i686-posix mingw-w64-i686-dev wine wine32:i386 cmake make googletest xvfb xauth imagemagick x11-utils python3 "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (or $BUILD_DIR).
#   scripts/build.sh [--configure]   (--configure: configure only, which writes compile_commands.json)
# With VELMARIN_CHECKED=1 it makes the checked build instead, into build-checked/ (or $BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
checked="${VELMARIN_CHECKED:-0}"
if [ "$checked" = 1 ]; then
    build="${BUILD_DIR:-$root/build-checked}"
else
    build="${BUILD_DIR:-$root/build}"
fi
"$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    options=()
    [ "$checked" = 1 ] && options+=(-DVELMARIN_CHECKED=ON)
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" "${options[@]}" >/dev/null
elif ! grep -qx "VELMARIN_CHECKED:BOOL=$([ "$checked" = 1 ] && echo ON || echo OFF)" "$build/CMakeCache.txt"; then
    # a BUILD_DIR made for the other kind of build is made for this one
    cmake -S "$root" -B "$build" -DVELMARIN_CHECKED="$([ "$checked" = 1 ] && echo ON || echo OFF)" >/dev/null
elif [ "${1:-}" = --configure ]; then
    cmake -S "$root" -B "$build" >/dev/null  # the build would re-run it; without one, run it here
fi
[ "${1:-}" = --configure ] && exit 0
cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null

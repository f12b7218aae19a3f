#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (or $BUILD_DIR).
#   scripts/build.sh [--configure]   (--configure: configure only, which writes compile_commands.json)
# With VELMARIN_CHECKED=1 it makes the checked build instead, into build-checked/; with
# VELMARIN_COMPILER=clang it builds with clang, into build-clang/ (build-clang-checked/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/build-folder.sh"
if [ "$compiler" = clang ]; then
    "$root/scripts/setup.sh" clang lld
else
    "$root/scripts/setup.sh"
fi
checked_option="-DVELMARIN_CHECKED=$([ "$checked" = 1 ] && echo ON || echo OFF)"
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt"; then
    # a BUILD_DIR made with the other compiler is made afresh: CMake takes a compiler only once
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$checked_option" >/dev/null
elif ! grep -qx "VELMARIN_CHECKED:BOOL=${checked_option#*=}" "$build/CMakeCache.txt"; then
    # a BUILD_DIR made for the other kind of build is made for this one
    cmake -S "$root" -B "$build" "$checked_option" >/dev/null
elif [ "${1:-}" = --configure ]; then
    cmake -S "$root" -B "$build" >/dev/null  # the build would re-run it; without one, run it here
fi
[ "${1:-}" = --configure ] && exit 0
cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null

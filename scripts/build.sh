#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (or $BUILD_DIR).
#   scripts/build.sh [--configure]   (--configure: configure only, which writes compile_commands.json)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" >/dev/null
elif [ "${1:-}" = --configure ]; then
    cmake -S "$root" -B "$build" >/dev/null  # the build would re-run it; without one, run it here
fi
[ "${1:-}" = --configure ] && exit 0
cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null

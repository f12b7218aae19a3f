#!/usr/bin/env bash
# Builds everything and runs the benchmarks under Wine; prints one table per benchmark.
#   scripts/bench.sh [run] [launch] [expand] [config] [host] [million] [million-request] [--rounds N] [--verbose]
# With no name every benchmark but million runs (about ten minutes); million (a library of a
# million tracks through host.exe and in process, about three minutes) runs only when named, and
# so does million-request (only its in-process half, the request against formatting twice).
# See docs/performance.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
# A build folder configured before bench/ existed does not know the benchmarks yet.
if [ ! -d "$build/bench" ]; then
    cmake -S "$root" -B "$build" >/dev/null
    cmake --build "$build" -j"$(nproc)" --target bench_quillet -- --no-print-directory >/dev/null
fi
status=0
(cd "$build/bin" && "$build/wine-run" ./bench_quillet.exe "$@") || status=$?
WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
exit $status

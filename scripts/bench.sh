#!/usr/bin/env bash
# Builds everything and runs the benchmarks under Wine; prints one table per benchmark, each
# figure beside its goal and the command that made it.
#   scripts/bench.sh [run] [launch] [expand] [config] [host] [million] [million-request] [load] [--rounds N] [--verbose]
# With no name every benchmark but million and load runs (about ten minutes); million (a library
# of a million tracks through host.exe and in process, a few minutes), million-request (only its
# in-process half, the request against formatting twice) and load (the library load through
# host.exe beside a script that reads and splits the file, then in process at every size) run
# only when named.
# See docs/performance.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/build-folder.sh"
"$root/scripts/build.sh"
# A build folder configured before bench/ existed does not know the benchmarks yet.
if [ ! -d "$build/bench" ]; then
    cmake -S "$root" -B "$build" >/dev/null
    cmake --build "$build" -j"$(nproc)" --target bench_quillet -- --no-print-directory >/dev/null
fi
in_process=() load=false others=0 rounds=()
while [ $# -gt 0 ]; do
    case "$1" in
        load) load=true ;;
        --rounds) rounds=(--rounds "$2"); in_process+=("$1" "$2"); shift ;;
        --*) in_process+=("$1") ;;
        *) in_process+=("$1"); others=$((others + 1)) ;;
    esac
    shift
done
status=0
# load alone: the in-process suite has nothing to run.
if ! $load || [ "$others" -gt 0 ]; then
    (cd "$build/bin" && "$build/wine-run" ./bench_quillet.exe "${in_process[@]}") || status=$?
fi
if $load; then
    python3 "$root/bench/library_load.py" --build "$build" "${rounds[@]}" || status=$?
    (cd "$build/bin" && "$build/wine-run" ./bench_quillet.exe library-load "${rounds[@]}") || status=$?
fi
WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
exit $status

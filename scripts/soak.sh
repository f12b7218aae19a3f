#!/usr/bin/env bash
# The long forms of the reliability campaigns, not part of scripts/test.sh: 1,200 aborts at
# seeded moments, 10,000 groups of mixed programs on 32 workers, 200 runs with programs that
# cannot be started, every request for memory refused in turn over bigger runs, and 600,000
# mutations of stored lists and 200,000 of configurations, under the ordinary heap and under
# the guarded heap. Each campaign prints its figures (the lines between gtest's own) and the
# seconds it took. About 22 minutes under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/build-folder.sh"
"$root/scripts/build.sh"
export VELMARIN_SOAK=1
status=0
run() {
    echo "== $*"
    local started=$SECONDS
    (cd "$build/bin" && "$build/wine-run" "$@") || status=1
    echo "== $(( SECONDS - started )) s"
}
run ./test_load.exe --gtest_filter='campaigns.*'
run ./test_out_of_memory.exe
run ./test_fuzz_storage.exe --gtest_filter='mutated_streams.*'
VELMARIN_GUARDED_HEAP=1 run ./test_fuzz_storage.exe --gtest_filter='cut_stream.*:mutated_streams.*:record_count.beyond_memory*'
VELMARIN_GUARDED_HEAP=1 run ./test_faults.exe --gtest_filter='hostile_input.*:-hostile_input.a_hundred_thousand_tracks'
WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
exit $status

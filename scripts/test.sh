#!/usr/bin/env bash
# Builds everything and runs every test under Wine. Every test program runs its tests in an
# order shuffled by one seed, printed here; TEST_SEED=N replays that order, and TEST_REPEAT=N
# runs each program's tests N times over.
#   scripts/test.sh [--checked] [CTEST OPTION...]
# --checked builds every binary with the undefined-behaviour, container-bounds and stack checks
# into build-checked/ (its own Wine prefix inside) and runs the whole suite there;
# VELMARIN_COMPILER=clang builds with clang into build-clang/ (build-clang-checked/) and runs it there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = --checked ]; then
    shift
    export VELMARIN_CHECKED=1
fi
. "$root/scripts/build-folder.sh"
"$root/scripts/build.sh"
seed="${TEST_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}"
echo "test order seed: $seed (replay with TEST_SEED=$seed)"
# GoogleTest reads these in every test program, also in those that Wine starts.
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed" GTEST_REPEAT="${TEST_REPEAT:-1}"
status=0
ctest --test-dir "$build" --output-on-failure -j2 "$@" || status=$?
WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
[ $status -eq 0 ] || echo "test order seed: $seed (replay with TEST_SEED=$seed)"
exit $status

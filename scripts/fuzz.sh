#!/usr/bin/env bash
# The native fuzz build of the component's input code (fuzz/), under AddressSanitizer, UBSan and
# libFuzzer, 64-bit into build-fuzz/ and 32-bit (-m32, the DLL's sizes) into build-fuzz-32/.
# Installs what is missing, builds the four targets twice, replays every input of fuzz/corpus/
# through each, then fuzzes every target of both builds at once for FUZZ_SECONDS (60) seconds.
# Exits non-zero on any finding; its input is then in build-fuzz*/findings/TARGET/.
#   scripts/fuzz.sh [--merge]
# --merge: then folds what the fuzzing found, with the seeds of fuzz/seeds.py, into fuzz/corpus/
# as the smallest set that covers as much (commit it).
# FUZZ_SECONDS=3600 fuzzes an hour; FUZZ_TARGETS="command_line grouping" only those targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
merge=0
[ "${1:-}" = --merge ] && merge=1
seconds="${FUZZ_SECONDS:-60}"
read -r -a targets <<<"${FUZZ_TARGETS:-stored_list configuration command_line grouping}"
"$root/scripts/setup.sh" clang libclang-rt-14-dev lib32stdc++-12-dev libc6-dev-i386 lib32gcc-12-dev gcc-multilib

builds=("$root/build-fuzz" "$root/build-fuzz-32")
for build in "${builds[@]}"; do
    if [ ! -f "$build/CMakeCache.txt" ]; then
        bits=OFF
        [ "$build" = "$root/build-fuzz-32" ] && bits=ON
        cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
            -DVELMARIN_FUZZ_32="$bits" >/dev/null
    fi
    cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null
done

# A crash, a leak or a failed check ends a fuzzer with its input kept; UBSan's findings count.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for build in "${builds[@]}"; do
    for target in "${targets[@]}"; do
        corpus="$root/fuzz/corpus/$target"
        [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ] || continue
        if ! "$build/${target}_fuzzer" "$corpus"/* >"$build/$target.replay.log" 2>&1; then
            echo "fuzz: ${build##*/}/$target: the corpus fails again; see $build/$target.replay.log" >&2
            status=1
        fi
    done
done
[ $status -eq 0 ] || exit $status

pids=()
for build in "${builds[@]}"; do
    for target in "${targets[@]}"; do
        mkdir -p "$build/work/$target" "$build/findings/$target" "$root/fuzz/corpus/$target"
        "$build/${target}_fuzzer" "$build/work/$target" "$root/fuzz/corpus/$target" -max_total_time="$seconds" \
            -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
            >"$build/$target.log" 2>&1 &
        pids+=($!)
    done
done
i=0
for build in "${builds[@]}"; do
    for target in "${targets[@]}"; do
        if wait "${pids[$i]}"; then
            runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")"
            echo "fuzz: ${build##*/}/$target: ${runs:-?} inputs in ${seconds} s, no finding"
        else
            echo "fuzz: ${build##*/}/$target: a finding, kept in $build/findings/$target/; see $build/$target.log" >&2
            tail -n 30 "$build/$target.log" >&2
            status=1
        fi
        i=$((i + 1))
    done
done

if [ $merge -eq 1 ] && [ $status -eq 0 ]; then
    seeds="$(mktemp -d)"
    trap 'rm -rf "$seeds"' EXIT
    python3 "$root/fuzz/seeds.py" "$seeds"
    for target in "${targets[@]}"; do
        merged="$seeds/merged-$target"
        mkdir -p "$merged" "$seeds/$target"
        # The smallest set of either build: the 64-bit build's coverage decides.
        "${builds[0]}/${target}_fuzzer" -merge=1 "$merged" "$root/fuzz/corpus/$target" "$seeds/$target" \
            "${builds[0]}/work/$target" "${builds[1]}/work/$target" >"${builds[0]}/$target.merge.log" 2>&1
        rm -rf "$root/fuzz/corpus/$target"
        mv "$merged" "$root/fuzz/corpus/$target"
        echo "fuzz: $target: $(ls "$root/fuzz/corpus/$target" | wc -l) inputs in fuzz/corpus/$target"
    done
fi
exit $status

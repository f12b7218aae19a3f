#!/usr/bin/env bash
# Static checks: clang-tidy with the checks of .clang-tidy over the component, the host layer,
# shared.dll and host.exe (not tests, not benchmarks), one process per source file in parallel.
#   scripts/lint.sh [FILE...]   (default: every source of quillet/, sdk/, shared/ and host/)
# Exit status 0 when nothing is found; 1 with the findings printed otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/build-folder.sh"
"$root/scripts/setup.sh" clang-tidy
"$root/scripts/build.sh" --configure  # compile_commands.json

# clang parses the cross build with the cross compiler's C++ and Windows headers, and its own
# builtin headers in place of GCC's (include, include-fixed).
compiler=i686-w64-mingw32-g++-posix
gcc_builtin="$("$compiler" -print-file-name=include)"
args=(--extra-arg=--target=i686-w64-mingw32 --extra-arg=-std=c++20 --extra-arg=-nostdlibinc)
while read -r dir; do
    dir="$(realpath "$dir")"
    case "$dir" in "$gcc_builtin" | "$gcc_builtin-fixed") continue ;; esac
    args+=("--extra-arg=-isystem$dir")
done < <("$compiler" -xc++ -E -v - </dev/null 2>&1 | sed -n '/^#include <\.\.\.>/,/^End of search/s/^ //p')

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
database, root = sys.argv[1], sys.argv[2]
folders = ("quillet", "sdk", "shared", "host")
names = {entry["file"] for entry in json.load(open(database))}
for name in sorted(names):
    relative = os.path.relpath(name, root)
    if relative.split(os.sep)[0] in folders and relative.endswith(".cpp"):
        print(name)
PY
    )
fi
[ ${#files[@]} -gt 0 ] || { echo "lint: no sources found in $build/compile_commands.json" >&2; exit 1; }

# Findings in our own headers count too; the cross compiler's do not. Each file's report goes to
# a file of its own, so that parallel runs do not mix their lines.
root_pattern="$(printf '%s' "$root" | sed 's/[].[^$*+?(){}|\\]/\\&/g')"
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
report_of() { printf '%s/%s' "$reports" "$(printf '%s' "$1" | tr / _)"; }
export -f report_of
export reports
status=0
printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$(nproc)" bash -c 'for file; do :; done; clang-tidy "$@" >"$(report_of "$file")" 2>&1' clang-tidy \
        -p "$build" --quiet --header-filter="^$root_pattern/(quillet|sdk|shared|host)/" "${args[@]}" || status=$?
# A finding in a header is reported by every file that includes it: each is shown once.
report_files=()
for file in "${files[@]}"; do report_files+=("$(report_of "$file")"); done
awk 'FNR == 1 { keep = 1 }
    /^[0-9]+ warnings? generated\.$/ { next }
    /^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { keep = !seen[$0]++ }
    keep' "${report_files[@]}"
if [ $status -ne 0 ]; then
    echo "lint: findings above (clang-tidy over ${#files[@]} files, exit status $status)" >&2
    exit 1
fi
echo "lint: ${#files[@]} files, no findings"

#!/usr/bin/env bash
# Draws the pictures of docs/ from their Graphviz sources (docs/*.dot into docs/*.svg),
# installing graphviz when it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" graphviz
for source in "$root"/docs/*.dot; do
    dot -Tsvg "$source" -o "${source%.dot}.svg"
done

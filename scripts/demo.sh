#!/usr/bin/env bash
# The main job on the built-in sample: services created on the real preferences page, then
# run from the track context menu over a small library of albums.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/build-folder.sh"
. "$root/scripts/utf8-locale.sh"
"$root/scripts/build.sh"

wine_run="$build/wine-run"
windows_path() { local p="$1"; echo "Z:${p//\//\\}"; }
demo="$build/demo"
profile="$(windows_path "$demo/profile")"
library="$(windows_path "$root/samples/library.tsv")"
host() { "$wine_run" "$build/bin/host.exe" --profile "$profile" --library "$library" "$@"; }
step() { printf '\n\033[1m== %s ==\033[0m\n' "$*"; }
show() { sed 's/^/   /'; }
# What the host printed: a popup's line ends (written as \n) shown as lines of their own.
printed() {
    local any=""
    while IFS= read -r line; do
        any=1
        case "$line" in
            popup:*) printf '   %s\n' "${line%%\\n*}"
                     rest="${line#*\\n}"
                     [ "$rest" != "$line" ] && printf '%s' "$rest" | sed 's/\\n/\n/g' | sed '/^$/d; s/^/          /' ;;
            *) printf '   %s\n' "$line" ;;
        esac
    done
    [ -n "$any" ] || echo "   (the host printed nothing: no problem to report)"
}

rm -rf "$demo" && mkdir -p "$demo"
"$wine_run" "$build/bin/host.exe" --help >/dev/null 2>&1 || true  # creates the Wine prefix
drive_c="$build/wineprefix/drive_c"
rm -rf "$drive_c/Music" "$drive_c/Playlists"
# The sample's music files; one of The Wall's is missing, for the second run to report.
cut -f1 "$root/samples/library.tsv" | tail -n +2 | sed -n 's|^file://C:\\||p' | tr '\\' '/' |
    grep -v 'Is There Anybody Out There' | while read -r f; do
        mkdir -p "$drive_c/$(dirname "$f")" && : >"$drive_c/$f"
    done

step "The sample library: $(($(wc -l <"$root/samples/library.tsv") - 1)) tracks"
awk -F'\t' 'NR > 1 { printf "%-16s %-14s %-5s %s\n", $2, $3, $4, ($1 == "" ? "(no location)" : $1) }' "$root/samples/library.tsv" | show

step "1. Create the service \"Album playlist\" on the preferences page (tracks with a file only)"
host prefs new label "Album playlist" \
    path 'playlist_writer.exe C:\Playlists "%album artist% - %album%" %path_group%' \
    filter '%path% PRESENT' wait on show | show

step "2. The track context menu"
host menu | show

step "3. Run \"Album playlist\" over the whole library (one program per album; the stream has no file and no playlist)"
host run 0 | printed
echo "   playlists written:"
ls -1 "$drive_c/Playlists" | sed 's/^/     /'
first="$(ls -1 "$drive_c/Playlists" | grep 'Pink Floyd')"
echo "   $first:"
sed 's/\r$//; s/^/     /' "$drive_c/Playlists/$first"

step "4. Add \"Check album files\": waits, reports failures, reloads the tags; tracks with a file only"
host prefs new label "Check album files" path 'file_check.exe %path_group%' wait on reload on \
    filter '%path% PRESENT' show | show

step "5. Run it: one album has a missing file (exit status 3: the component reported a problem)"
{ host run 1 || [ $? -eq 3 ]; } | printed

echo
echo "Profile with both services: $demo/profile/config.bin ($(stat -c %s "$demo/profile/config.bin") bytes)"
WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true

#!/usr/bin/env bash
# Makes docs/preferences.png: the preferences page with three services, the second selected,
# drawn by Wine's x11 driver on a virtual X display, in a Wine prefix of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/build-folder.sh"
out="${1:-$root/docs/preferences.png}"
"$root/scripts/build.sh"

if [ -z "${VELMARIN_SCREENSHOT_DISPLAY:-}" ]; then
    export VELMARIN_SCREENSHOT_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 800x700x24" "$0" "$out"
fi

work="$build/screenshot"
export WINEPREFIX="$work/wineprefix" WINE_GRAPHICS=x11
trap 'wineserver -k 2>/dev/null || true' EXIT
rm -rf "$work/profile" && mkdir -p "$work/profile"
profile="Z:${work//\//\\}\\profile"
host() { "$build/wine-run" "$build/bin/host.exe" --profile "$profile" "$@"; }

host prefs \
    new label "Album playlist" path 'playlist_writer.exe "C:\Playlists" "%album artist% - %album%" %path_group%' \
    new label "Check album files" path 'file_check.exe %path_group%' wait on reload on threads up threads up \
    new label "ReplayGain scan" path '"C:\Tools\rgscan.exe" /album %path_group%' wait on threads down \
    >/dev/null

host prefs select 1 hold >/dev/null &
host_pid=$!

title="Preferences: Velmarin"
window=""
for _ in $(seq 1 600); do
    window="$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$title\"" 'index($0, t) { print $1; exit }')"
    [ -n "$window" ] && break
    kill -0 "$host_pid" 2>/dev/null || { echo "screenshot: host.exe ended before its window showed" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: no window \"$title\" appeared" >&2; exit 1; }
sleep 1  # let the page paint
import -window "$window" "$out"
echo "screenshot: $out"

# Sourced by the scripts and by build/wine-run. Wine names Unix files in the locale's character
# set: without a UTF-8 locale (no LANG, as in a bare container) it cannot create a file or folder
# whose name has non-ASCII letters. C.UTF-8 is built into the C library, so it always exists.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
    export LC_ALL=C.UTF-8
fi

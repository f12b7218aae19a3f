# Sourced by the scripts that build: which build they make, and its folder. VELMARIN_COMPILER
# is gcc (the default) or clang; VELMARIN_CHECKED=1 asks for the checked build. The folder is
# build/, build-checked/, build-clang/ or build-clang-checked/ in the worktree, or $BUILD_DIR.
compiler="${VELMARIN_COMPILER:-gcc}"
checked="${VELMARIN_CHECKED:-0}"
case "$compiler" in
    gcc) toolchain="$root/cmake/toolchain-mingw32.cmake" folder=build ;;
    clang) toolchain="$root/cmake/toolchain-clang-mingw32.cmake" folder=build-clang ;;
    *) echo "VELMARIN_COMPILER is gcc or clang, not \"$compiler\"" >&2; exit 2 ;;
esac
[ "$checked" = 1 ] && folder+=-checked
build="${BUILD_DIR:-$root/$folder}"

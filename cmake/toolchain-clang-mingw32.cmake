# 32-bit Windows with clang, on the same MinGW-w64 headers and GCC runtimes as
# toolchain-mingw32.cmake: the binaries share libstdc++-6.dll, libgcc_s_dw2-1.dll and
# libwinpthread-1.dll with the GCC build. Needs Debian's clang, lld and the GCC cross compiler.
include(${CMAKE_CURRENT_LIST_DIR}/mingw32-target.cmake)  # VELMARIN_GCC finds headers and GCC's folder too
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)

# GCC's folder of the target (Debian's is named 12-posix). clang does not read that name as a
# version and would take the target's stub crtbegin.o and crtend.o instead of GCC's: no module's
# .eh_frame is then registered (every throw terminates), and the constructor list starts at
# whatever address the sections before it leave (a DLL can fault in its initialisation).
execute_process(COMMAND ${VELMARIN_GCC} -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(gcc_folder ${libgcc} DIRECTORY)

# The cross compiler's own header folders, in its order, without its builtin ones (include,
# include-fixed), which clang's take the place of: C++ and the target's for C++, the target's for C.
execute_process(COMMAND ${VELMARIN_GCC} -xc++ -E -v - INPUT_FILE /dev/null
                ERROR_VARIABLE search OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE ".*#include <...> search starts here:\n(.*)\nEnd of search list.*" "\\1" search "${search}")
string(REPLACE "\n" ";" search "${search}")
set(cxx_headers)
set(c_headers)
foreach(folder ${search})
    string(STRIP "${folder}" folder)
    get_filename_component(folder "${folder}" REALPATH)
    if(folder STREQUAL "${gcc_folder}/include" OR folder STREQUAL "${gcc_folder}/include-fixed")
        continue()
    endif()
    list(APPEND cxx_headers -isystem${folder})
    if(NOT folder MATCHES "/c\\+\\+(/|$)")
        list(APPEND c_headers -isystem${folder})
    endif()
endforeach()

# -nostdlibinc: only those folders (and clang's builtin headers), not the Linux system's.
# -femulated-tls: libstdc++-6.dll keeps its thread-locals as GCC's emulated TLS and exports them
# only so; with native TLS a std::call_once, which reads std::__once_callable, does not link.
# -fno-omit-frame-pointer: clang 14 merges two calls in titleformat_evaluator::field that push
# two and four arguments into one call, and describes the stack there for the four-argument path
# only; a std::bad_alloc thrown on the other path unwinds to a stack address and ends in
# std::terminate (test_out_of_memory shows it). With a frame pointer the unwinder needs no
# description of pushed arguments.
# They are compile options only, which CMakeLists.txt adds: clang calls them unused at a link.
list(JOIN c_headers "$<SEMICOLON>" c_headers)
list(JOIN cxx_headers "$<SEMICOLON>" cxx_headers)
set(VELMARIN_COMPILE_OPTIONS -nostdlibinc -femulated-tls -fno-omit-frame-pointer
    "$<$<COMPILE_LANGUAGE:C>:${c_headers}>" "$<$<COMPILE_LANGUAGE:CXX>:${cxx_headers}>")
# -B: GCC's crtbegin.o and crtend.o (see above); -L: its libgcc, libgcc_s, libstdc++ and libssp;
# -pthread: libwinpthread, which libstdc++ stands on and GCC's posix model links by itself.
# lld: quicker than GNU ld, and both link these binaries alike.
set(clang_link_flags "-fuse-ld=lld -B${gcc_folder}/ -L${gcc_folder} -pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${clang_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${clang_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${clang_link_flags}")

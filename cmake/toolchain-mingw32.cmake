# 32-bit Windows with MinGW-w64, posix thread model (the win32 model lacks std::mutex in GCC 12).
include(${CMAKE_CURRENT_LIST_DIR}/mingw32-target.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMARIN_GCC})

# Cross compilation for 64-bit Windows with Debian's mingw-w64 (posix thread model, so that
# std::thread and std::mutex work). Programs are linked statically: they run on a bare Windows,
# and under Wine, without the MinGW runtime DLLs.
#   cmake -S src/platform/windows -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VOCARA_MINGW_TRIPLA x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOCARA_MINGW_TRIPLA}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOCARA_MINGW_TRIPLA}-g++-posix)
set(CMAKE_RC_COMPILER ${VOCARA_MINGW_TRIPLA}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VOCARA_MINGW_TRIPLA})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
# Test executables run under Wine through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MUROK_MINGW_PREFIX i686-w64-mingw32)
# The posix thread model keeps the whole C++ library available to the tools.
find_program(MUROK_MINGW_CXX NAMES ${MUROK_MINGW_PREFIX}-g++-posix ${MUROK_MINGW_PREFIX}-g++ REQUIRED)
find_program(MUROK_MINGW_CC NAMES ${MUROK_MINGW_PREFIX}-gcc-posix ${MUROK_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${MUROK_MINGW_CXX})
set(CMAKE_C_COMPILER ${MUROK_MINGW_CC})
set(CMAKE_RC_COMPILER ${MUROK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MUROK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries its runtime: nothing but system DLLs on the target.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(MUROK_WINE NAMES wine)
if(MUROK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MUROK_WINE})
endif()

# The GoogleTest suite is a Linux build (there is no mingw GoogleTest); the
# Windows side has its own Wine tests (tests/windows).
set(MUROK_BUILD_TESTS OFF CACHE BOOL "Build the tests")
set(MUROK_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks")

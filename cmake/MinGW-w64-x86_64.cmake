# Cross-building the Windows program on Linux with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64-posix): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake
#
# The posix thread model is the one whose C++ library has std::thread and
# std::mutex (the corpus preparation tool scans in parallel); its thread
# library is linked statically with the rest, so the executables need
# nothing beyond the DLLs of Windows itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SERMOTA_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${SERMOTA_MINGW_PREFIX}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${SERMOTA_MINGW_PREFIX}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${SERMOTA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SERMOTA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: the C and C++ runtimes, the thread library and zlib
# (Debian's libz-mingw-w64-dev, for the preparation tool's .gz inputs).
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release executables without their symbol tables.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Tests and the program's headless runs go through Wine when it is there.
find_program(SERMOTA_WINE NAMES wine wine64)
if(SERMOTA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SERMOTA_WINE})
endif()

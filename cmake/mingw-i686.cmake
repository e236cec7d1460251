# Cross build for 32-bit Windows with MinGW-w64, tests run under Wine.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(_mingw i686-w64-mingw32)
# The -posix compilers: GoogleTest needs std::thread and friends, which the
# default -win32 threads model lacks.
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: without it every executable needs the MinGW DLLs beside
# it, and Wine ends with exit code 53 and no message when they are missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the executables (test discovery, CTest) in a prefix of the
# build folder's own, quietly and without asking to install Mono or Gecko.
# winemenubuilder stays off: it would register the prefix's file types
# (.pdf among them) with the Linux desktop of the user running the tests.
set(PERIMAX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(PERIMAX_WINE_ENV
  WINEPREFIX=${PERIMAX_WINEPREFIX}
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
  WINEARCH=win32)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env ${PERIMAX_WINE_ENV} wine)

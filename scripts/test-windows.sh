#!/usr/bin/env bash
# Builds the logic, the Windows adapters and their tests with the MinGW-w64
# cross compiler (i686) in build-win/ and runs them under Wine, headless.
# Idempotent: run it again after any change.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PERIMAX_WIN_BUILD:-$root/build-win}

"$root/scripts/install-deps.sh" all

# The same Wine settings the toolchain gives CTest: one prefix inside the
# build folder, quiet, no Mono/Gecko installer, no desktop menu entries.
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEARCH=win32
# Headless: nothing may appear on a desktop.
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DPERIMAX_WARNINGS_AS_ERRORS=ON
else
  cmake -S "$root" -B "$build" -DPERIMAX_WARNINGS_AS_ERRORS=ON >/dev/null
fi

# Test discovery runs each test executable under Wine while building: keep
# one server for the build (a fresh prefix is created here, once) and end
# it afterwards; CTest starts its own (tests/platform/windows/wineserver.sh).
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -k >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1

cmake --build "$build" -j"${PERIMAX_JOBS:-2}"
wineserver -k >/dev/null 2>&1 || true

cd "$build"
ctest --output-on-failure "$@"

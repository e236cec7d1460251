#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test: the
# Linux build (GUI tests on Qt's offscreen platform) and the Windows build
# under Wine. Run as root or with sudo on Debian 12.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/install-deps.sh all

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

if [ -f scripts/test-windows.sh ]; then
  bash scripts/test-windows.sh
fi
echo "All tests passed."

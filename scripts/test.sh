#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test: the
# Linux build (GUI tests on Qt's offscreen platform) and the Windows build
# under Wine. Run as root or with sudo on Debian 12.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/install-deps.sh all
bash scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPERIMAX_BUILD_TESTS=ON \
  -DPERIMAX_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j"${PERIMAX_JOBS:-2}"
# Two real German PDFs from a Debian package for the search tests; without
# them those cases are skipped.
bash tools/fetch_debian_pdfs.sh build/debian-pdfs ||
  echo "Could not fetch texlive-lang-german: the search tests on its PDFs are skipped."
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j2)

# The Debian package built from the same build, checked, and (as root)
# installed, started and purged.
bash scripts/test-package.sh build

bash scripts/test-windows.sh
echo "All tests passed."

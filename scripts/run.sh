#!/usr/bin/env bash
# Builds Perimax 2016 and starts it. Run as root or with sudo on Debian 12.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/install-deps.sh run

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target perimax documents

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the window on: run this from a desktop session, or start one with 'Xvfb :1 & export DISPLAY=:1'." >&2
  exit 1
fi

# The program ends at start when the desktop has no application for PDF
# files. Give a newcomer a real one instead of faking the registration.
if ! gio mime application/pdf 2>/dev/null | grep -q '^Default application'; then
  echo "No application is registered for PDF files: installing Debian's mupdf."
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends mupdf >/dev/null
  $SUDO update-desktop-database -q /usr/share/applications || true
  gio mime application/pdf mupdf.desktop >/dev/null
fi

# The web engine refuses to run as root with its sandbox on, and there may
# be no GPU.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
exec ./build/perimax

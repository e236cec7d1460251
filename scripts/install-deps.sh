#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent: quiet and fast when everything is already there.
set -euo pipefail

what=${1:-all}   # "run", "bench" or "all"

run_pkgs=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-webengine-dev
  libqt6opengl6-dev libglib2.0-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core
  libgl1-mesa-dri desktop-file-utils shared-mime-info libsqlite3-dev libdtl-dev libstemmer-dev
  qt6-translations-l10n qt6-svg-dev)
test_pkgs=(googletest libgtest-dev xvfb xauth dpkg-dev lintian appstream python3 clang-format
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 pdfgrep debootstrap xdotool
  qt6-base-private-dev)
i386_pkgs=(wine wine32:i386)

want=("${run_pkgs[@]}")
# The build fetches the map's outlines with npm; Debian's npm only where the
# machine has no npm of its own (a Node.js install brings one).
command -v npm >/dev/null || want+=(npm)
if [ "$what" = all ]; then want+=("${test_pkgs[@]}" "${i386_pkgs[@]}"); fi
if [ "$what" = bench ]; then want+=(xvfb); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
if [ "$what" = all ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

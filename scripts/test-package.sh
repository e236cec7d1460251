#!/usr/bin/env bash
# Builds the Debian package in build/ and checks it: the desktop entry and
# the AppStream record validate, lintian reports no error, the package holds
# the layout it should, and the program started from the unpacked package
# under Xvfb comes up and finds the sixteen codes. Run as root, it also
# installs the package for real, starts `perimax` from PATH and purges it
# again, so that its Depends are proven on this system.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
id=de.tolvane.Perimax2016

cd "$build"
rm -f perimax_*.deb
cpack -G DEB >/dev/null 2>&1
deb=$(ls perimax_*_*.deb)
echo "Package: $deb"

desktop-file-validate "$top/src/app/$id.desktop"
appstreamcli validate --no-net "$build/src/app/$id.metainfo.xml" >/dev/null

# Errors fail; warnings are listed for the record.
lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1 || true)
echo "$lintian_out" | grep -E '^[WI]:' || true
if echo "$lintian_out" | grep -q '^E:'; then
  echo "$lintian_out" | grep '^E:'
  echo "lintian reports errors" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

fail() { echo "package layout: $*" >&2; exit 1; }
for f in usr/lib/perimax/perimax usr/lib/perimax/perimax_pdf.so usr/lib/perimax/perimax_web.so \
         usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/doc/perimax/copyright; do
  [ -e "$root/$f" ] || fail "$f missing"
done
[ "$(readlink "$root/usr/bin/perimax")" = ../lib/perimax/perimax ] || fail "/usr/bin/perimax is no link to the program"
[ "$(readlink "$root/usr/lib/perimax/Gesetze")" = ../../share/perimax/Gesetze ] ||
  fail "/usr/lib/perimax/Gesetze does not point to /usr/share/perimax/Gesetze"
codes=$(find "$root/usr/share/perimax/Gesetze" -name '*.pdf' | wc -l)
[ "$codes" -eq 16 ] || fail "$codes codes in /usr/share/perimax/Gesetze, not 16"
echo "Layout: as it should be, 16 codes"

# A desktop of its own: temporary XDG folders in which /bin/true is the one
# application for PDF files (the program ends at start without one).
desktop() {
  local home=$1
  mkdir -p "$home/data/applications" "$home/config" "$home/cache" "$home/runtime" "$home/dirs"
  chmod 700 "$home/runtime"
  ln -s /usr/share/mime "$home/dirs/mime"
  printf '[Desktop Entry]\nType=Application\nName=Betrachter\nExec=/bin/true %%f\nMimeType=application/pdf;\n' \
    > "$home/data/applications/betrachter.desktop"
  printf '[Default Applications]\napplication/pdf=betrachter.desktop\n' > "$home/config/mimeapps.list"
}

# Starts a program in such a desktop under Xvfb and waits until its search
# index holds the sixteen codes; the window is up by then (indexing starts
# once it has been shown).
start_and_find_codes() {
  local program=$1 home=$2
  desktop "$home"
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/runtime XDG_DATA_DIRS=$home/dirs QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$0" & pid=$!
      index=$1/cache/Tolvane/Perimax2016/search.sqlite
      for _ in $(seq 120); do
        sleep 0.5
        kill -0 $pid 2>/dev/null || { echo "the program ended" >&2; exit 1; }
        found=$(python3 -c "import sqlite3,sys
try:
    print(sqlite3.connect(sys.argv[1]).execute(\"select count(*) from documents where pages > 0\").fetchone()[0])
except Exception:
    print(0)" "$index")
        if [ "$found" -eq 16 ]; then kill $pid; wait $pid 2>/dev/null; exit 0; fi
      done
      kill $pid; echo "the sixteen codes were not found" >&2; exit 1' "$program" "$home"
}

start_and_find_codes "$root/usr/lib/perimax/perimax" "$work/unpacked"
echo "Unpacked package: the window came up and the sixteen codes were found"

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "$build/$deb" >/dev/null
  start_and_find_codes "$(command -v perimax)" "$work/installed"
  echo "Installed package: perimax from PATH came up and found the sixteen codes"
  apt-get purge -y -qq perimax >/dev/null
  [ ! -e /usr/lib/perimax ] || fail "/usr/lib/perimax left behind after purge"
fi
echo "Package checks passed."

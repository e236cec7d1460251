#!/usr/bin/env bash
# Builds the Debian packages (perimax, perimax-web) in build/ and checks
# them: the desktop entry and the AppStream record validate, lintian
# --pedantic reports nothing but what packaging/lintian-overrides/ explains,
# the packages hold the layout they should, a second build of the same tree
# gives the same bytes, and the program started from the unpacked packages
# under Xvfb comes up and finds the seventeen codes (the states' and the
# model code).
#
# Run as root, it also makes a minimal Debian 12 system (debootstrap
# --variant=minbase, from the archive apt uses here), installs the packages
# there with apt-get and nothing else, and starts the program as a normal
# user under Xvfb: the desktop finds a PDF viewer, the window's class is the
# desktop entry's, the seventeen codes are indexed, a search opens a code
# inside the window; as root, a read-in leaves /usr untouched; a purge
# keeps the user's files. PERIMAX_SKIP_MINIMAL_SYSTEM=1 leaves that part out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
id=de.tolvane.Perimax2016

fail() { echo "package: $*" >&2; exit 1; }
seconds() { date +%s.%N; }
since() { LC_ALL=C awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.0f s", b - a }'; }

cd "$build"
rm -f perimax_*.deb perimax-web_*.deb
cpack -G DEB >/dev/null 2>&1 || { cpack -G DEB; exit 1; }
deb=$(ls perimax_*_*.deb)
webdeb=$(ls perimax-web_*_*.deb)
echo "Packages: $deb $webdeb"

desktop-file-validate "$top/src/app/$id.desktop"
appstreamcli validate --no-net "$build/src/app/$id.metainfo.xml" >/dev/null

# Errors and warnings fail; what remains is listed. Overridden tags come
# with their reasons in packaging/lintian-overrides/.
lintian_out=$(lintian --pedantic --display-info --no-tag-display-limit "$deb" "$webdeb" 2>&1 || true)
echo "$lintian_out" | grep -E '^[IPXN]:' || true
if echo "$lintian_out" | grep -qE '^[EW]:'; then
  echo "$lintian_out" | grep -E '^[EW]:'
  fail "lintian reports errors or warnings"
fi
echo "lintian --pedantic: no errors, no warnings"

work=$(mktemp -d)
cleanup() {
  local status=$?
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "${sysroot:-}" ]; then
    for m in dev/pts dev proc; do umount -l "$sysroot/$m" 2>/dev/null || true; done
  fi
  # Never remove through a mount that is still there (the system's /dev).
  if grep -q " $work/" /proc/mounts; then
    echo "package: $work still has mounts; left in place" >&2
  else
    rm -rf "$work"
  fi
  rm -rf "${second:-}"
  exit $status
}
trap cleanup EXIT

# Two builds of the same tree give the same bytes: the same build packed
# again (file dates, archive order), and the program and modules built anew
# in another folder.
mkdir "$work/again"
(cd "$work/again" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null 2>&1)
# The second folder sits beside the first, so that the paths the objects
# name relative to both folders (moc's includes) are the same; it is built
# as the first was, with its compiler launcher (and, for ccache, the same
# CCACHE_BASEDIR in the environment: it rewrites the paths the compiler sees).
start=$(seconds)
second=$(dirname "$build")/$(basename "$build")-again
rm -rf "$second"
cached() { sed -n "s/^$1:[A-Z]*=//p" CMakeCache.txt; }
cmake -S "$top" -B "$second" -G Ninja -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(cached CMAKE_CXX_COMPILER_LAUNCHER)" -DPERIMAX_BUILD_TESTS=OFF >/dev/null
cmake --build "$second" -j"${PERIMAX_JOBS:-2}" --target perimax perimax_pdf perimax_web documents package_doc >/dev/null
(cd "$second" && cpack -G DEB >/dev/null 2>&1)
for d in "$deb" "$webdeb"; do
  cmp -s "$d" "$work/again/$d" || fail "$d differs when packed again"
  if ! cmp -s "$d" "$second/$d"; then
    mkdir -p "$work/diff/a" "$work/diff/b"
    dpkg-deb -R "$d" "$work/diff/a/${d%%_*}"
    dpkg-deb -R "$second/$d" "$work/diff/b/${d%%_*}"
    diff -rq "$work/diff/a" "$work/diff/b" >&2 || true
    fail "$d differs in a second build of the same tree"
  fi
done
echo "Reproducible: a second build gives the same packages ($(since "$start"))"

root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$webdeb" "$root"
for f in usr/lib/perimax/perimax usr/lib/perimax/perimax_pdf.so usr/lib/perimax/perimax_web.so \
         usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/doc/perimax/copyright \
         usr/share/doc/perimax-web/copyright usr/share/man/man1/perimax.1.gz \
         usr/share/man/de/man1/perimax.1.gz; do
  [ -e "$root/$f" ] || fail "$f missing"
done
[ "$(readlink "$root/usr/bin/perimax")" = ../lib/perimax/perimax ] || fail "/usr/bin/perimax is no link to the program"
[ "$(readlink "$root/usr/lib/perimax/Gesetze")" = ../../share/perimax/Gesetze ] ||
  fail "/usr/lib/perimax/Gesetze does not point to /usr/share/perimax/Gesetze"
codes=$(find "$root/usr/share/perimax/Gesetze" -name '*.pdf' | wc -l)
[ "$codes" -eq 17 ] || fail "$codes codes in /usr/share/perimax/Gesetze, not 17"
# The web module, and only it, comes with perimax-web.
[ "$(dpkg-deb -c "$webdeb" | grep -c '\.so$')" -eq 1 ] || fail "perimax-web holds more than the web module"
dpkg-deb -c "$deb" | grep -q 'perimax_web\.so' && fail "perimax holds the web module"
for d in "$deb" "$webdeb"; do
  scripts=$(dpkg-deb -I "$d" | grep -cE '^ +[0-9]+ bytes, +[0-9]+ lines +\* +(pre|post)(inst|rm)' || true)
  [ "$scripts" -eq 0 ] || fail "$d has maintainer scripts"
done
grep -qx "StartupWMClass=perimax" "$root/usr/share/applications/$id.desktop" || fail "no StartupWMClass"
echo "Layout: as it should be, 17 codes, no maintainer scripts"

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

# How many codes the search index in `index` holds with their pages.
cat >"$work/indexed-codes" <<'PY'
#!/usr/bin/env python3
import sqlite3, sys
try:
    print(sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True).execute(
        'select count(*) from documents where pages > 0').fetchone()[0])
except Exception:
    print(0)
PY
chmod +x "$work/indexed-codes"
indexed_codes() { "$work/indexed-codes" "$1"; }

# Waits until the program `pid` has indexed the seventeen codes in `index`
# (the window is up by then: indexing starts once it has been shown).
wait_for_codes() {
  local pid=$1 index=$2
  for _ in $(seq 240); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    [ "$(indexed_codes "$index")" -eq 17 ] && return 0
  done
  fail "the seventeen codes were not found"
}

# Starts a program in such a desktop under Xvfb and waits until its search
# index holds the seventeen codes.
start_and_find_codes() {
  local program=$1 home=$2
  desktop "$home"
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/runtime XDG_DATA_DIRS=$home/dirs QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$0" & pid=$!
      for _ in $(seq 240); do
        sleep 0.5
        kill -0 $pid 2>/dev/null || { echo "the program ended" >&2; exit 1; }
        if [ "$("$2" "$1/cache/Tolvane/Perimax2016/search.sqlite")" -eq 17 ]; then
          kill $pid; wait $pid 2>/dev/null; exit 0
        fi
      done
      kill $pid; echo "the seventeen codes were not found" >&2; exit 1' "$program" "$home" "$work/indexed-codes"
}

start_and_find_codes "$root/usr/lib/perimax/perimax" "$work/unpacked"
echo "Unpacked packages: the window came up and the seventeen codes were found"

if [ "$(id -u)" -ne 0 ] || [ "${PERIMAX_SKIP_MINIMAL_SYSTEM:-0}" = 1 ]; then
  echo "Package checks passed (the minimal system needs root)."
  exit 0
fi

# ---------------------------------------------------------------- minimal system
start=$(seconds)
export DEBIAN_FRONTEND=noninteractive
sysroot=$work/minimal
suite=bookworm
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
  awk -v s="$suite" '$2 == s { print $1; exit }')
[ -n "$mirror" ] || fail "apt here uses no archive for $suite"
debootstrap --variant=minbase "$suite" "$sysroot" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
mount -t proc proc "$sysroot/proc"
mount --bind /dev "$sysroot/dev"
mount --bind /dev/pts "$sysroot/dev/pts"
in_sys() { chroot "$sysroot" "$@"; }
used_kb() { du -skx "$sysroot" --exclude=./proc --exclude=./dev --exclude=./tmp \
  --exclude=./var/cache/apt --exclude=./var/lib/apt/lists | cut -f1; }
in_sys apt-get update -qq >/dev/null
base_kb=$(used_kb)
cp "$deb" "$webdeb" "$sysroot/tmp/"
echo "Minimal system made ($(since "$start"))"

# perimax alone, with what it recommends from the archive (a PDF viewer).
in_sys apt-get install -y -qq "/tmp/$deb" >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log" >&2; fail "apt-get install of $deb failed"; }
in_sys apt-get clean
perimax_kb=$(( $(used_kb) - base_kb ))
in_sys dpkg-query -W -f='${Status}\n' mupdf desktop-file-utils hicolor-icon-theme | grep -vq 'install ok installed' &&
  fail "mupdf, desktop-file-utils or hicolor-icon-theme came not with perimax"
in_sys dpkg-query -W -f='${Package}\n' | grep -- '-dev$' && fail "perimax brought -dev packages"

# A normal user on this system's own X display, on the default XDG folders.
in_sys useradd -m -s /bin/bash anna
# Xvfb picks a free display number and writes it down once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=:$(head -1 "$work/display")
run_as_anna() {
  chroot --userspec=anna:anna "$sysroot" env -i HOME=/home/anna USER=anna LANG=C.UTF-8 \
    PATH=/usr/bin:/bin DISPLAY="$display" XDG_RUNTIME_DIR=/tmp/run-anna "$@"
}
in_sys install -d -o anna -g anna -m 700 /tmp/run-anna
in_sys install -d -m 700 /tmp/run-root
home=$sysroot/home/anna
x() { DISPLAY=$display xdotool "$@"; }
# Without a window manager a new dialog gets no focus of its own: the
# keys go to the program's top-most window.
to_top() { x windowfocus --sync "$(x search --onlyvisible --class '^perimax$' | tail -1)"; }
# Closed as a user would: Alt shows the key tips, L the first tab, Q is
# "Beenden".
quit_program() {
  to_top; x key alt; sleep 0.5; x key l; sleep 0.5; x key q
  for _ in $(seq 40); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.25; done
  kill "$1"; fail "the program did not end on Beenden"
}

run_as_anna perimax >"$work/perimax.log" 2>&1 &
pid=$!
wait_for_codes "$pid" "$home/.cache/Tolvane/Perimax2016/search.sqlite" ||
  { cat "$work/perimax.log" >&2; exit 1; }
# Task bars group the window with its desktop entry by this class.
window=$(x search --class '^perimax$' | head -1)
[ -n "$window" ] || fail "no window of class perimax (the desktop entry's StartupWMClass)"
echo "Minimal system: perimax started by a normal user, the PDF viewer found, seventeen codes"

# A search, and its first hit opened inside the window (as it is in any
# display mode): the reader keeps that code's page when the window closes.
x windowfocus --sync "$window"
x mousemove --window "$window" 400 400
x key ctrl+shift+f; sleep 0.5
x type --delay 50 'Abstandsfl'; x key Return; sleep 2
x key Down; sleep 0.5; x key Return; sleep 3
quit_program "$pid"
settings=$home/.config/Tolvane/Perimax2016.conf
# The first hit is in the first state with one (Baden-Wuerttemberg), past
# the title page.
page=$(sed -n '/^\[Lesepositionen\]/,/^\[/ s/^Bw1\.pdf\\Seite=\([0-9]*\)$/\1/p' "$settings")
[ -n "$page" ] && [ "$page" -gt 1 ] ||
  { cat "$settings" >&2; fail "the search's first hit was not opened inside the window"; }
echo "Minimal system: a search opened Baden-Wuerttemberg's code inside the window at page $page"

# As root in that system: a read-in goes to root's own folder, /usr is
# not written.
usr_files() { (cd "$sysroot" && find usr/share/perimax usr/lib/perimax -print0 | sort -z |
  xargs -0 sha256sum 2>/dev/null; find usr/share/perimax usr/lib/perimax | sort); }
usr_before=$(usr_files)
cp "$sysroot/usr/share/perimax/Gesetze/Bw1.pdf" "$sysroot/root/BauO-BW.pdf"
chroot "$sysroot" env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DISPLAY="$display" XDG_RUNTIME_DIR=/tmp/run-root perimax >"$work/perimax-root.log" 2>&1 &
pid=$!
window=
for _ in $(seq 120); do
  window=$(x search --class '^perimax$' | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/perimax-root.log" >&2; fail "perimax ended as root"; }
  sleep 0.5
done
[ -n "$window" ] || fail "no window as root"
sleep 1
x windowfocus --sync "$window"
x mousemove --window "$window" 400 400
# Extras -> "Amtliche Fassung einlesen ...": the state (Baden-Wuerttemberg,
# the first), the file, then the message that says where it went.
x key alt; sleep 0.5; x key x; sleep 0.5; x key a; sleep 1.5
to_top; x key Return; sleep 1.5
to_top; x type --delay 30 /root/BauO-BW.pdf; x key Return; sleep 3
to_top; x key Return; sleep 1
quit_program "$pid"
[ -f "$sysroot/root/.local/share/Tolvane/Perimax2016/Gesetze/Bw1.pdf" ] ||
  { cat "$work/perimax-root.log" >&2; fail "the read-in as root did not reach root's own folder"; }
[ "$(usr_files)" = "$usr_before" ] || fail "the read-in as root changed files under /usr"
echo "Minimal system: a read-in as root went to /root/.local/share, /usr untouched"

# perimax-web beside it, for its size; then both purged.
in_sys apt-get install -y -qq "/tmp/$webdeb" >"$work/install-web.log" 2>&1 ||
  { tail -30 "$work/install-web.log" >&2; fail "apt-get install of $webdeb failed"; }
in_sys apt-get clean
web_kb=$(( $(used_kb) - base_kb ))
in_sys apt-get purge -y -qq perimax perimax-web >/dev/null
for d in usr/lib/perimax usr/share/perimax usr/share/doc/perimax; do
  [ ! -e "$sysroot/$d" ] || fail "/$d left behind after purge"
done
[ -f "$settings" ] && [ -f "$home/.cache/Tolvane/Perimax2016/search.sqlite" ] ||
  fail "the purge took the user's files"
LC_ALL=C awk -v a="$perimax_kb" -v b="$web_kb" \
  'BEGIN { printf "Installed size on the minimal system: perimax %.0f MB, with perimax-web %.0f MB\n", a / 1024, b / 1024 }'
echo "Minimal system test: $(since "$start")"
echo "Package checks passed."

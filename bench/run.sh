#!/usr/bin/env bash
# Benchmark: start-up, opening a code inside the window, memory, opening a
# code externally — ours against a bare Qt window and a bare QtPdf view,
# interleaved, printed as one table. Headless on Xvfb (Qt's xcb platform);
# without Xvfb on Qt's offscreen platform. No network once the two Debian
# PDFs are in build-bench/debian-pdfs/ (the first run fetches them).
#
#   bash bench/run.sh [rounds]        default 7 rounds after 1 warm-up
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
rounds=${1:-7}
build=build-bench

bash scripts/install-deps.sh bench

echo "Building into $build/ ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_programs perimax_pdf perimax_web documents search_bench \
  compare_bench compare_memory_bench search_view_bench search_eval_tests map_bench deviation_bench >/dev/null
if [ ! -x "$build/bench_perimax" ]; then
  echo "bench_perimax was not built: the program's start-up library is missing." >&2
  exit 2
fi

# Two real documents from Debian, unpacked without installing the package.
pdfs="$build/debian-pdfs"
find_pdf() { find "$pdfs/pkg" -name "$1" -print -quit 2>/dev/null; }
if [ -z "$(find_pdf l2kurz.pdf)" ] || [ -z "$(find_pdf microtype-DE.pdf)" ]; then
  echo "Fetching texlive-lang-german (once) for l2kurz.pdf and microtype-DE.pdf ..." >&2
  mkdir -p "$pdfs"
  (cd "$pdfs" && rm -f texlive-lang-german_*.deb && apt-get download -q texlive-lang-german >/dev/null 2>&1 \
     && dpkg-deb -x texlive-lang-german_*.deb pkg)
fi
l2kurz=$(find_pdf l2kurz.pdf)
microtype=$(find_pdf microtype-DE.pdf)
if [ -z "$l2kurz" ] || [ -z "$microtype" ]; then
  echo "l2kurz.pdf or microtype-DE.pdf not found under $pdfs." >&2
  exit 2
fi

# One program folder per document: the program finds Gesetze/ beside itself
# (/proc/self/exe), so each gets a hard link of bench_perimax and a Gesetze/
# with the generated codes, Bayern's replaced by the document under test.
sets="$top/$build/bench-sets"
make_set() { # name, document for By1.pdf
  local dir="$sets/$1"
  rm -rf "$dir"; mkdir -p "$dir/Gesetze"
  ln -f "$top/$build/bench_perimax" "$dir/bench_perimax" 2>/dev/null || cp "$top/$build/bench_perimax" "$dir/"
  # The modules the program loads from beside itself.
  for module in perimax_pdf.so perimax_web.so; do
    ln -sf "$top/$build/$module" "$dir/$module"
  done
  for f in "$top/$build"/Gesetze/*.pdf; do ln -s "$f" "$dir/Gesetze/$(basename "$f")"; done
  ln -sfn "$2" "$dir/Gesetze/By1.pdf"
}
make_set generated "$top/$build/Gesetze/By1.pdf"
make_set l2kurz "$(realpath "$l2kurz")"
make_set microtype "$(realpath "$microtype")"

# A private runtime folder, no desktop session and no session bus: the same
# bare surroundings for ours and the baselines.
runtime=$(mktemp -d /tmp/perimax-bench-run-XXXXXX)
chmod 700 "$runtime"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$runtime"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/no-bus"
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY SESSION_MANAGER QT_QPA_PLATFORMTHEME || true

if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$runtime/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.1; done
  number=$(head -n1 "$runtime/display" 2>/dev/null || true)
  if [ -z "$number" ]; then echo "Xvfb did not start." >&2; exit 2; fi
  export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
  display="Xvfb 1280x1024x24"
else
  unset DISPLAY
  export QT_QPA_PLATFORM=offscreen
  display="no X server"
fi

mkdir -p "$build/bench-cache"
# A missed target is the exit status, after the search figures too.
set +e
"$build/bench_driver" \
  --handler "$top/$build/bench_started" \
  --baseline-window "$top/$build/baseline_window" \
  --baseline-pdf "$top/$build/baseline_pdf" \
  --reference-window "$top/$build/reference_window" \
  --set "By1.pdf, generated=$sets/generated/bench_perimax=$top/$build/Gesetze/By1.pdf" \
  --set "l2kurz.pdf=$sets/l2kurz/bench_perimax=$(realpath "$l2kurz")" \
  --set "microtype-DE.pdf=$sets/microtype/bench_perimax=$(realpath "$microtype")" \
  --cache "$top/$build/bench-cache" \
  --log "$build/bench.log" \
  --display "$display" \
  --runs "$rounds" --warmup 1 | tee "$build/bench-table.txt"
status=${PIPESTATUS[0]}
set -e

# Search across all sixteen codes: indexing, index size, query times, one
# query against pdfgrep over the same files, what splitting the codes into
# provisions adds to indexing, and comparing a provision across the codes.
echo
echo "Search across all codes (search_bench, Qt's offscreen platform):"
mkdir -p "$pdfs/flat"
cp -f "$l2kurz" "$microtype" "$pdfs/flat/"
QT_QPA_PLATFORM=offscreen "$build/search_bench" --documents "$build/Gesetze" \
  --debian "$pdfs/flat" --runs 20 2>/dev/null | tee "$build/search-table.txt"

# A query that hits more than 1000 pages, in the search field and results
# list on the same display as above: first results and complete list, from
# Enter and as you type.
echo
echo "Search field and results list ($display):"
"$build/search_view_bench" --documents "$build/Gesetze" --runs 11 2>/dev/null \
  | tee "$build/search-view-table.txt"
view_status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ]; then status=$view_status; fi

# The comparison on codes written apart from the matcher, with the answers
# written first: rows right / rows and wrong provisions shown as a match,
# on the set it was tuned on and on the held-out set.
echo
echo "Comparison on the evaluation sets (search_eval_tests):"
QT_QPA_PLATFORM=offscreen "$build/search_eval_tests" 2>/dev/null |
  grep -E '^(query \||all \||\[       OK|\[  FAILED)' | tee "$build/eval-table.txt"

# One topic compared across the sixteen codes, the index built: the request
# to the sixteen rows painted, against a stock tree given the same rows.
echo
echo "Comparison across the states (compare_bench):"
set +e
"$build/compare_bench" --documents "$build/Gesetze" --runs 30 2>/dev/null |
  tee "$build/compare-table.txt"
compare_status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] && status=$compare_status

# The comparison opened and closed fifty times in the real program, the
# sample codes indexed: what the rounds take and do not give back, against
# the same rounds without it.
echo
echo "Opening and closing the comparison (compare_memory_bench, Qt's offscreen platform):"
set +e
QT_QPA_PLATFORM=offscreen "$build/compare_memory_bench" --rounds 50 >"$build/compare-memory.log" 2>/dev/null
memory_status=$?
set -e
grep -E '^(\||Opening)' "$build/compare-memory.log" | tee "$build/compare-memory-table.txt"
[ "$status" -eq 0 ] && status=$memory_status

# The deviations from the model code made in the background, the window's
# longest pause meanwhile, the table shown.
echo
echo "Deviations from the model code (deviation_bench, Qt's offscreen platform):"
set +e
QT_QPA_PLATFORM=offscreen "$build/deviation_bench" --documents "$build/Gesetze" --runs 5 2>/dev/null |
  tee "$build/deviation-table.txt"
deviation_status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] && status=$deviation_status

# The map of one figure across the states drawn into an 800 × 1000 image,
# against sixteen rectangles and names drawn into the same image.
echo
echo "The map of one figure (map_bench, Qt's offscreen platform):"
set +e
QT_QPA_PLATFORM=offscreen "$build/map_bench" --runs 200 2>/dev/null | tee "$build/map-table.txt"
map_status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] && status=$map_status
exit "$status"

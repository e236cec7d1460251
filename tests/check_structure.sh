#!/usr/bin/env bash
# The tree's shape, checked: includes point down the layers, QtPdf and Qt's
# print support only in the reader, no Qt or OS headers in the core, each
# fact in one place.
set -u
src=${1:?usage: check_structure.sh <source folder>}/src
failed=0
fail() { echo "$*"; failed=1; }

# What each folder may include from the program's own folders.
declare -A allowed=(
  [core]="core"
  [search]="search core"
  [platform/linux]="platform/linux core"
  [platform/windows]="platform/windows core"
  [platform/qt]="platform/qt core"
  [widgets]="widgets"
  [reader]="reader widgets search platform/qt core"
  [web]="web"
  [gui]="gui reader web widgets search platform/qt core"
  [app]="app gui reader widgets search platform core"
)
for folder in "${!allowed[@]}"; do
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r include; do
      ok=0
      for prefix in ${allowed[$folder]}; do
        case "$include" in "$prefix"/*) ok=1 ;; esac
      done
      [ $ok = 1 ] || fail "${file#"$src"/} includes $include"
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done

# QPdfWriter is QtGui's, not QtPdf's.
grep -rn '#include <QtPdf\|#include <QPdf' "$src" | grep -v '#include <QPdfWriter>' |
  cut -d: -f1 | sort -u | grep -v "^$src/reader/" |
  while read -r f; do echo "QtPdf outside src/reader: ${f#"$src"/}"; done | grep . && failed=1
# Qt's print support too: the program maps it only when the user prints.
grep -rln '#include <QtPrintSupport\|#include <QPrint' "$src" | grep -v "^$src/reader/" |
  while read -r f; do echo "Qt's print support outside src/reader: ${f#"$src"/}"; done | grep . && failed=1
grep -rln '#include <Q\|#include <windows.h>\|#include <unistd.h>\|#include <gio' "$src/core" |
  while read -r f; do echo "Qt or OS header in the core: ${f#"$src"/}"; done | grep . && failed=1
# The states' names live in the one table (and in the titles of their codes).
grep -rl 'Mecklenburg-Vorpommern' "$src" | grep -v "^$src/core/states.h$" |
  grep -v "^$src/core/codes.h$" |
  while read -r f; do echo "a state's name outside core/states.h: ${f#"$src"/}"; done | grep . && failed=1
# The version lives in the version table (cmake/version.cmake and the project's VERSION).
grep -rlE '3\.2\.0\.0|2016\.0\.0\.0' "$src" |
  while read -r f; do echo "the version outside the version table: ${f#"$src"/}"; done | grep . && failed=1
# Class names of the Delphi kind (TMainForm) do not come back.
grep -rnE '^(class|struct) T[A-Z][a-z]' "$src" && failed=1

exit $failed

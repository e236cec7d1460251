#!/usr/bin/env bash
# Every C++ file of the repository is in the style .clang-format states.
# Prints the files that are not and fails; `clang-format -i <file>` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

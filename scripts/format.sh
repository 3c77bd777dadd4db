#!/usr/bin/env bash
# Applies the tree's one formatting style (.clang-format) to every C++ file, or with --check lists
# the files that differ from it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Highlighting samples are test data and keep their own layout.
files=$(git ls-files '*.cpp' '*.hpp' '*.h' | grep -v '^tests/highlight/')
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in $files; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then echo "$f"; bad=1; fi
  done
  exit $bad
fi
clang-format -i $files

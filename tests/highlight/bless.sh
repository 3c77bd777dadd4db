#!/usr/bin/env bash
# Regenerates the expected outputs of the highlight reference tests: runs them, then copies every
# actual output (BUILD/highlight-actual/<lang>/<sample>.ref) over the expected one beside its
# sample. Review the changes with `git diff tests/highlight` before committing them.
# usage: tests/highlight/bless.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
ninja -C "$build" kiv_tests_language >/dev/null
"$build/tests/kiv_tests_language" --gtest_filter='Samples/HighlightReference.MatchesTheExpectedOutput/*' \
  >/dev/null || true
actual="$build/highlight-actual"
[ -d "$actual" ] || { echo "bless.sh: no actual outputs in $actual" >&2; exit 1; }
count=0
for file in "$actual"/*/*.ref; do
  lang="$(basename "$(dirname "$file")")"
  [ -d "$root/tests/highlight/$lang" ] || continue
  cp "$file" "$root/tests/highlight/$lang/"
  count=$((count + 1))
done
echo "bless.sh: $count expected outputs written; review with: git diff $root/tests/highlight"

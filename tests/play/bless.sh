#!/usr/bin/env bash
# Regenerates the expected outputs of the `kiv play` reference cases: runs them, then copies every
# actual output (BUILD/play-actual/<case path>.<kind>) over the expected one beside its actions
# file. Review the changes with `git diff tests/play` before committing them.
# usage: tests/play/bless.sh [BUILD_DIR] [CASE_FILTER]   (default: build, every case; the filter
#        is a gtest pattern over the case names, e.g. '*paint*')
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
filter="${2:-*}"
ninja -C "$build" kiv kiv_tests_cli >/dev/null
actual="$build/play-actual"
rm -rf "$actual"
"$build/tests/kiv_tests_cli" --gtest_filter="Cases/PlayReference.MatchesTheExpectedOutput/$filter" >/dev/null || true
[ -d "$actual" ] || { echo "bless.sh: every case matches; nothing to bless"; exit 0; }
count=0
while IFS= read -r -d '' file; do
  [[ "$file" == *.produced ]] && continue
  rel="${file#"$actual"/}"
  cp "$file" "$root/tests/play/$rel"
  count=$((count + 1))
done < <(find "$actual" -type f -print0)
echo "bless.sh: $count expected outputs written; review with: git diff $root/tests/play"

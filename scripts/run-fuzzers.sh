#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on its seed corpus for a bounded time.
# Usage: scripts/run-fuzzers.sh [SECONDS_PER_TARGET]   (default 30)
# A crash, leak, hang or sanitizer report fails the run; the failing input is left in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

scripts/install-deps.sh core fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_BUILD_FUZZ=ON \
  -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)"

status=0
for target in build-fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  seeds=fuzz/corpus/$name
  work=build-fuzz/corpus-$name
  mkdir -p "$work"
  if [ ! -d "$seeds" ]; then
    echo "fuzz $name: FAILED (no seed corpus at $seeds)"
    status=1
    continue
  fi
  echo "== fuzz $name (${seconds}s)"
  # New inputs go to the work folder; the checked-in seeds are only read.
  if ! (cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 "../$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=0 "../$work" "../$seeds" 2>"fuzz-$name.log"); then
    echo "fuzz $name: FAILED (see build-fuzz/fuzz-$name.log)"
    tail -40 "build-fuzz/fuzz-$name.log"
    status=1
  else
    tail -1 "build-fuzz/fuzz-$name.log"
  fi
done
exit $status
